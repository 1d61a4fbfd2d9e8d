#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/handles.h"
#include "engine/result.h"

// Every reply the bridge gives the page, each one JSON object written here and nowhere else
// (shell/bridge/README.md lists them).
namespace hshield::bridge::replies {

// {"file": FileRef} for a source just given a handle, {"file": null} when there is none.
std::string file(const std::string& handle, const SourceFile& source);
std::string noFile();
// {"result": ResultRef} for a finished job.
std::string result(const std::string& handle, const ResultFile& result);
std::string progress(std::uint64_t done, std::uint64_t total, bool running);
std::string saved(std::string_view name);
// {}: done, nothing to tell.
std::string done();
// A job stopped by the page's cancel, or ended after it with a result nobody waits for.
std::string cancelled();

// {"error": {"kind": K, "message": M}}, with "version" for a container of an unsupported
// version. A cancel is no error: its reply is cancelled().
std::string failure(const Error& error);
// Requests the bridge does not take: not of the forms it reads, or beyond what one window holds.
std::string badRequest(std::string_view message);
std::string busy(std::string_view message);

}  // namespace hshield::bridge::replies
