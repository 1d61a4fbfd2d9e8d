#include "app/settings_thread.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace hshield::app {
namespace {

struct Job {
  std::variant<AppSettings, std::string> result = std::string("no settings were built");
};

void* buildOnThread(void* arg) {
  auto* job = static_cast<Job*>(arg);
  job->result = buildAppSettings();
  if (auto* error = std::get_if<std::string>(&job->result)) {
    *error = "failed to create the generated application settings: " + *error;
  }
  return nullptr;
}

std::string threadError(int code) {
  return std::string("unable to create thread with 8MiB stack: ") + std::strerror(code);
}

}  // namespace

std::variant<AppSettings, std::string> buildSettingsOnThread() {
  pthread_attr_t attr;
  if (const int rc = pthread_attr_init(&attr); rc != 0) return threadError(rc);
  const std::unique_ptr<pthread_attr_t, int (*)(pthread_attr_t*)> attrGuard(&attr,
                                                                            pthread_attr_destroy);
  if (const int rc = pthread_attr_setstacksize(&attr, kSettingsThreadStack); rc != 0) {
    return threadError(rc);
  }

  Job job;
  pthread_t thread;
  if (const int rc = pthread_create(&thread, &attr, buildOnThread, &job); rc != 0) {
    return threadError(rc);
  }
  pthread_join(thread, nullptr);
  return std::move(job.result);
}

}  // namespace hshield::app
