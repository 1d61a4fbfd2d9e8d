#include "app/settings_thread.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace hs::app {
namespace {

struct Job {
  std::variant<AppSettings, std::string> result = std::string("no settings were built");
};

void* build_on_thread(void* arg) {
  auto* job = static_cast<Job*>(arg);
  job->result = build_app_settings();
  if (auto* error = std::get_if<std::string>(&job->result)) {
    *error = "failed to create the generated application settings: " + *error;
  }
  return nullptr;
}

std::string thread_error(int code) {
  return std::string("unable to create thread with 8MiB stack: ") + std::strerror(code);
}

}  // namespace

std::variant<AppSettings, std::string> build_settings_on_thread() {
  pthread_attr_t attr;
  if (const int rc = pthread_attr_init(&attr); rc != 0) return thread_error(rc);
  const std::unique_ptr<pthread_attr_t, int (*)(pthread_attr_t*)> attr_guard(&attr,
                                                                             pthread_attr_destroy);
  if (const int rc = pthread_attr_setstacksize(&attr, kSettingsThreadStack); rc != 0) {
    return thread_error(rc);
  }

  Job job;
  pthread_t thread;
  if (const int rc = pthread_create(&thread, &attr, build_on_thread, &job); rc != 0) {
    return thread_error(rc);
  }
  pthread_join(thread, nullptr);
  return std::move(job.result);
}

}  // namespace hs::app
