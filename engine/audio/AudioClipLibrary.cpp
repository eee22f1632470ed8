/*
 * Keeps the clips in one flat list of folder and clip pairs that is searched from the front, which
 * is why LoadAll returns them in registration order. Folder arguments lose their trailing slashes
 * first, so "Audio/" and "Audio" name the same folder.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <string>

namespace engine {
namespace {

struct Entry {
    std::string folder;
    AudioClipPtr clip;
};

std::vector<Entry>& Entries() {
    static auto* entries = new std::vector<Entry>();
    return *entries;
}

std::string_view Trimmed(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    return folder;
}

bool IsUnder(std::string_view folder, std::string_view root) {
    if (root.empty())
        return true;
    if (folder.size() < root.size() || folder.substr(0, root.size()) != root)
        return false;
    // A matching prefix must end at a folder boundary: "Audio/Music" is under "Audio", but
    // "AudioOld" is not.
    return folder.size() == root.size() || folder[root.size()] == '/';
}

}  // namespace

Status AudioClipLibrary::Register(std::string_view folder, AudioClipPtr clip) {
    folder = Trimmed(folder);
    // Keeps null out of the list, as the lookups read each entry's name without a check.
    if (!clip)
        return Error{"no clip to register"};
    if (folder.empty())
        return Error{"clip \"" + clip->name() + "\" registered without a folder"};
    for (Entry& e : Entries()) {
        if (e.folder == folder && e.clip->name() == clip->name()) {
            // Overwriting the entry keeps its place in the order; holders of the old clip still
            // have it.
            e.clip = std::move(clip);
            return Status::Ok();
        }
    }
    Entries().push_back({std::string(folder), std::move(clip)});
    return Status::Ok();
}

AudioClipPtr AudioClipLibrary::Load(std::string_view folder, std::string_view name) {
    folder = Trimmed(folder);
    for (const Entry& e : Entries())
        if (e.folder == folder && e.clip->name() == name)
            return e.clip;
    return nullptr;
}

std::vector<AudioClipPtr> AudioClipLibrary::LoadAll(std::string_view folder) {
    folder = Trimmed(folder);
    std::vector<AudioClipPtr> out;
    for (const Entry& e : Entries())
        if (IsUnder(e.folder, folder))
            out.push_back(e.clip);
    return out;
}

void AudioClipLibrary::Clear() {
    Entries().clear();
}

}  // namespace engine
