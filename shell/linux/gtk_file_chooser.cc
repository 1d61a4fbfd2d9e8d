// The platform's open dialog, for the page's <input type=file> and for the file bridge's chooser.

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/chooser.h"
#include "linux/webkit_parts.h"

namespace hshield::linux_shell {
namespace {

// Calls `then` with the language the page's document states (empty when it cannot be read).
void withPageLanguage(WebKitWebView* view, std::function<void(std::string)> then) {
  struct Pending {
    WebKitWebView* view;
    std::function<void(std::string)> then;
  };
  // The page states the interface's language on its document; reading it takes a round trip to
  // the web process, so the chooser opens when the answer is back.
  webkit_web_view_evaluate_javascript(
      view, "document.documentElement.lang", -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        g_autoptr(GError) error = nullptr;
        g_autoptr(JSCValue) value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::string language;
        if (value != nullptr && jsc_value_is_string(value)) {
          g_autofree gchar* text = jsc_value_to_string(value);
          if (text != nullptr && std::strlen(text) <= 35) language = text;  // a language tag
        }
        pending->then(std::move(language));
        g_object_unref(pending->view);
      },
      new Pending{WEBKIT_WEB_VIEW(g_object_ref(view)), std::move(then)});
}

// A chooser for opening a file of that kind over the view's window: titled, with the kind's filter
// first and "All files" beside it, in `language`.
GtkFileChooserNative* newFileChooser(WebKitWebView* view, bridge::ChooserKind kind,
                                     const std::string& language) {
  const bridge::ChooserTexts texts = bridge::chooserTexts(kind, language);
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      texts.title.c_str(), gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
      GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (kind != bridge::ChooserKind::kAnyFile) {
    GtkFileFilter* own = gtk_file_filter_new();
    gtk_file_filter_set_name(own, texts.filterName.c_str());
    switch (kind) {
      case bridge::ChooserKind::kImage:
        gtk_file_filter_add_mime_type(own, "image/*");
        break;
      case bridge::ChooserKind::kContainer:
        gtk_file_filter_add_pattern(own, "*.hshield");
        gtk_file_filter_add_pattern(own, "*.HSHIELD");
        break;
      case bridge::ChooserKind::kText:
        gtk_file_filter_add_mime_type(own, "text/plain");
        gtk_file_filter_add_pattern(own, "*.txt");
        gtk_file_filter_add_pattern(own, "*.TXT");
        break;
      case bridge::ChooserKind::kAnyFile:
        break;
    }
    gtk_file_chooser_add_filter(chooser, own);  // the first one is the one shown
  }
  // Any file may be chosen: the filter only helps to find the likely ones.
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, texts.allFiles.c_str());
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(chooser, all);
  return dialog;
}

struct PendingDialog {
  OpenAnswer answer;
};

void onOpenResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  const std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  g_autoptr(GtkNativeDialog) ownedDialog = dialog;
  if (response != GTK_RESPONSE_ACCEPT) {
    pending->answer(std::nullopt);
    return;
  }
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
  for (GSList* l = files; l != nullptr; l = l->next)
    paths.emplace_back(static_cast<gchar*>(l->data));
  g_slist_free_full(files, g_free);
  pending->answer(std::move(paths));
}

// What the page's <input accept> asks for, from the media types WebKit passes on (it drops
// extensions, so the page names a type beside each one).
bridge::ChooserKind kindOf(WebKitFileChooserRequest* request) {
  const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
  for (; types != nullptr && *types != nullptr; ++types) {
    if (std::strcmp(*types, "text/plain") == 0) return bridge::ChooserKind::kText;
    if (std::strncmp(*types, "image/", 6) == 0) return bridge::ChooserKind::kImage;
  }
  return bridge::ChooserKind::kAnyFile;
}

gboolean runFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
  OpenDialog open{kindOf(request),
                  webkit_file_chooser_request_get_select_multiple(request) != FALSE, nullptr};
  if (open.kind == bridge::ChooserKind::kAnyFile)
    open.pageFilter = webkit_file_chooser_request_get_mime_types_filter(request);
  // The request is kept alive for its answer.
  showOpenDialog(view, open,
                 [request = WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request))](
                     std::optional<std::vector<std::string>> paths) {
                   g_autoptr(WebKitFileChooserRequest) owned = request;
                   if (!paths) {
                     webkit_file_chooser_request_cancel(request);
                     return;
                   }
                   std::vector<const gchar*> names;
                   for (const std::string& path : *paths) names.push_back(path.c_str());
                   names.push_back(nullptr);
                   webkit_file_chooser_request_select_files(request, names.data());
                 });
  return TRUE;
}

}  // namespace

void showOpenDialog(WebKitWebView* view, const OpenDialog& open, OpenAnswer answer) {
  // The page's filter is the request's: held until the dialog has it.
  GtkFileFilter* pageFilter =
      open.pageFilter != nullptr ? GTK_FILE_FILTER(g_object_ref(open.pageFilter)) : nullptr;
  withPageLanguage(view, [view, kind = open.kind, multiple = open.multiple, pageFilter,
                          answer = std::move(answer)](std::string language) mutable {
    GtkFileChooserNative* dialog = newFileChooser(view, kind, language);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    if (pageFilter != nullptr) {
      gtk_file_chooser_add_filter(chooser, pageFilter);
      gtk_file_chooser_set_filter(chooser, pageFilter);
      g_object_unref(pageFilter);
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(onOpenResponse),
                     new PendingDialog{std::move(answer)});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
}

void useFileChooserWithAllFiles(WebKitWebView* view) {
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(runFileChooser), nullptr);
}

}  // namespace hshield::linux_shell
