/*
 * Runs a settings builder on a new POSIX thread with a chosen stack size and blocks until it ends,
 * returning the builder's result. A thread that cannot be set up or started yields an error text
 * naming the stack size.
 */
#include "app/settings_thread.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace hshield::app {
namespace {

struct Job {
  SettingsOrError (*build)();
  // This error remains only if build never runs.
  SettingsOrError result = std::string("no settings were built");
};

void* runJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  job->result = job->build();
  // Builder errors are prefixed, so the text reads as one printable line.
  if (auto* error = std::get_if<std::string>(&job->result)) {
    *error = "failed to create the generated application settings: " + *error;
  }
  return nullptr;
}

std::string threadError(std::size_t stackBytes, int code) {
  // Whole MiB only: 8 MiB prints "8MiB", while sizes under 1 MiB print 0.
  return "unable to create thread with " + std::to_string(stackBytes >> 20) +
         "MiB stack: " + std::strerror(code);
}

}  // namespace

SettingsOrError buildOnThreadWith(SettingsOrError (*build)(), std::size_t stackBytes) {
  pthread_attr_t attr;
  if (const int rc = pthread_attr_init(&attr); rc != 0) return threadError(stackBytes, rc);
  // The guard destroys the attributes on every return below.
  const std::unique_ptr<pthread_attr_t, int (*)(pthread_attr_t*)> attrGuard(&attr,
                                                                            pthread_attr_destroy);
  if (const int rc = pthread_attr_setstacksize(&attr, stackBytes); rc != 0) {
    return threadError(stackBytes, rc);
  }

  // job lives on this stack; the join keeps it in place until runJob has returned.
  Job job{build};
  pthread_t thread;
  if (const int rc = pthread_create(&thread, &attr, runJob, &job); rc != 0) {
    return threadError(stackBytes, rc);
  }
  pthread_join(thread, nullptr);
  return std::move(job.result);
}

SettingsOrError buildSettingsOnThread() {
  return buildOnThreadWith(buildAppSettings, kSettingsThreadStack);
}

}  // namespace hshield::app
