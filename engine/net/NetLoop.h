#pragma once

#include <string>

#include "engine/net/HttpClient.h"

namespace engine {

class MainLoop;

// The process's HTTP client, created on first use. Its requests identify the
// game with the User-Agent "coinpusher/" + the version given to
// SetHttpVersion ("dev" when none was given). Main thread only.
HttpClient& Http();

// Sets the version the User-Agent carries. Only a client not created yet can
// take it: returns false (and changes nothing) once Http() has been used.
bool SetHttpVersion(std::string version);

// Polls the process's client at the start of every frame (FramePhase::Input),
// so HTTP completions reach their callbacks on the main thread.
void InstallNetPhases(MainLoop& loop);

// Destroys the process's client; pending requests end without their
// callbacks and the next Http() creates a new client. For tests; never call it
// from an HTTP callback.
void ResetHttp();

}  // namespace engine
