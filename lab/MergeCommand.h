#pragma once

#include <string>
#include <vector>

// `coinpusher-lab merge OUT PART...`: joins the parts that the shards of a
// study wrote (play --shard K/N) into the data and report a single run of
// the whole study writes.
class MergeCommand {
public:
    // The arguments after "merge". Returns 0 when every game ended well, 1
    // when some did not (the data still written, each named), 2 for bad
    // arguments, an output folder that cannot be written or parts that do
    // not make one whole study (each fault named, nothing written), 3 when
    // the results could not be written.
    static int Main(const std::vector<std::string>& args);
    static std::string Usage();
};
