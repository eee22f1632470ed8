#pragma once

#include <optional>

namespace engine::detail {

// Whether the platform has no threads for the store's writer (the browser
// page): deferred values are then committed on the caller's thread, at each
// deferred write and at Flush.
bool PlatformCommitsInline();

// Stores opened while this is set commit deferred values inline (true) or on
// a writer thread (false) whatever the platform does; empty restores the
// platform's way. For tests of the inline writer on a machine with threads.
void SetInlineCommitsForTesting(std::optional<bool> inlineCommits);

// Called as a store commits a transaction to its file. The page mirrors the
// save folder to the browser's lasting storage soon after; elsewhere the file
// already is lasting storage and nothing is done.
void SaveFolderChanged();

}  // namespace engine::detail
