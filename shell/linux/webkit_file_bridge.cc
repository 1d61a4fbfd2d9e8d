// The Linux carrier of the page's file bridge (bridge/file_bridge.h): JSON text in from the web
// view's "hshieldFiles" script message handler, JSON text back as its reply, on the main thread.

#include <openssl/crypto.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bridge/file_bridge.h"
#include "bridge/replies.h"
#include "bridge/request.h"
#include "linux/automation_hooks.h"
#include "linux/webkit_parts.h"

namespace hshield::linux_shell {
namespace {

constexpr char kHandlerName[] = "hshieldFiles";
constexpr char kBridgeKey[] = "hs-file-bridge";

// A reply to one message, kept until it is given.
struct PendingReply {
  explicit PendingReply(WebKitScriptMessageReply* r) : reply(webkit_script_message_reply_ref(r)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { webkit_script_message_reply_unref(reply); }
  WebKitScriptMessageReply* reply;
};

// Where reply values are made: a context of our own on the main thread (a reply is serialized
// for the page, so the value need not live in the page's), kept for the process.
JSCContext* replyContext() {
  static JSCContext* context = jsc_context_new();
  return context;
}

void postToMainThread(std::function<void()> task) {
  auto* owned = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      owned, +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void chooseFile(WebKitWebView* view, bridge::ChooserKind kind,
                std::function<void(std::optional<std::string>)> answer) {
  if (auto path = automation::chooserAnswer()) {
    answer(std::move(path));
    return;
  }
  showOpenDialog(
      view, OpenDialog{kind},
      [answer = std::move(answer)](std::optional<std::vector<std::string>> paths) {
        answer(paths && !paths->empty() ? std::optional(std::move(paths->front())) : std::nullopt);
      });
}

// Whether the page's string may be copied out: its length in UTF-16 units, read from the string
// itself without a copy, is within the request limit (each unit is at least one byte of UTF-8, so
// a longer string is too long as text; a copy of a shorter one costs at most three times the
// limit).
bool withinRequestLimit(JSCValue* string) {
  g_autoptr(JSCValue) length = jsc_value_object_get_property(string, "length");
  return length != nullptr && jsc_value_is_number(length) &&
         jsc_value_to_double(length) <= static_cast<double>(bridge::kMaxRequestSize);
}

gboolean onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                   gpointer data) {
  auto* bridge = static_cast<bridge::FileBridge*>(data);
  auto pending = std::make_shared<PendingReply>(reply);
  bridge::FileBridge::Reply answer = [pending](std::string json) {
    g_autoptr(JSCValue) result = jsc_value_new_string(replyContext(), json.c_str());
    webkit_script_message_reply_return_value(pending->reply, result);
  };
  if (!jsc_value_is_string(value)) {
    bridge->handle({}, std::move(answer));  // refused as no request
    return TRUE;
  }
  if (!withinRequestLimit(value)) {
    // Refused before a byte of it is copied; the core refuses the same way what passes here but
    // is longer as UTF-8.
    answer(bridge::replies::badRequest("request too long"));
    return TRUE;
  }
  gchar* text = jsc_value_to_string(value);
  const std::size_t size = text != nullptr ? std::strlen(text) : 0;
  bridge->handle(std::string_view(text != nullptr ? text : "", size), std::move(answer));
  if (text != nullptr) {
    OPENSSL_cleanse(text, size);  // it may hold a password
    g_free(text);
  }
  return TRUE;
}

// Drops reach the page as File objects without paths; their local files are recorded here, before
// WebKit's own handler passes the drop on to the page.
void onDragDataReceived(GtkWidget*, GdkDragContext* context, gint, gint,
                        GtkSelectionData* selection, guint, guint, gpointer data) {
  // A drag with a source widget started in this process: the page's own script can start one
  // with any file URI in its data. The bridge ignores it.
  const auto origin = gtk_drag_get_source_widget(context) != nullptr
                          ? bridge::DropOrigin::kThisProcess
                          : bridge::DropOrigin::kOutside;
  g_auto(GStrv) uris = gtk_selection_data_get_uris(selection);
  if (uris == nullptr) return;
  std::vector<std::string> paths;
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    g_autofree gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path != nullptr) paths.emplace_back(path);
  }
  static_cast<bridge::FileBridge*>(data)->recordDrop(paths, origin);
}

}  // namespace

void attachFileBridge(WebKitWebView* view, std::function<std::optional<std::string>()> launchFile) {
  auto* fileBridge = new bridge::FileBridge(bridge::Platform{
      [] { return downloadsFolder(); },
      postToMainThread,
      [view](bridge::ChooserKind kind, std::function<void(std::optional<std::string>)> answer) {
        chooseFile(view, kind, std::move(answer));
      },
      std::move(launchFile),
      {},
      {}});
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName,
                                                                         nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::hshieldFiles",
                   G_CALLBACK(onMessage), fileBridge);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(onDragDataReceived), fileBridge);

  // Released with the window: its jobs are cancelled and its unsaved results vanish.
  g_object_set_data(G_OBJECT(view), kBridgeKey, fileBridge);
  g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     auto* owned = static_cast<bridge::FileBridge*>(
                         g_object_steal_data(G_OBJECT(widget), kBridgeKey));
                     if (owned == nullptr) return;
                     g_signal_handlers_disconnect_by_data(widget, owned);
                     g_signal_handlers_disconnect_by_data(
                         webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(widget)), owned);
                     delete owned;
                   }),
                   nullptr);
}

}  // namespace hshield::linux_shell
