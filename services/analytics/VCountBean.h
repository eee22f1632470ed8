#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of the count-event configuration document.
struct VCountBean {
    // Absent in the document: empty.
    std::string MeTag;
    std::vector<int32_t> FixTL;
};
