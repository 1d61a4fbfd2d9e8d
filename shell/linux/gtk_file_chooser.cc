#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "bridge/chooser.h"
#include "linux/webkit_parts.h"

namespace hshield::linux_shell {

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

namespace {

void onChooserResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Both were kept alive for this answer only.
  g_autoptr(WebKitFileChooserRequest) request = static_cast<WebKitFileChooserRequest*>(data);
  g_autoptr(GtkNativeDialog) ownedDialog = dialog;
  if (response != GTK_RESPONSE_ACCEPT) {
    webkit_file_chooser_request_cancel(request);
    return;
  }
  const std::unique_ptr<GSList, decltype(&g_slist_free)> files(
      gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog)), g_slist_free);
  g_autoptr(GPtrArray) names = g_ptr_array_new_with_free_func(g_free);
  for (GSList* l = files.get(); l != nullptr; l = l->next) g_ptr_array_add(names, l->data);
  g_ptr_array_add(names, nullptr);
  webkit_file_chooser_request_select_files(request,
                                           reinterpret_cast<const gchar* const*>(names->pdata));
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
  g_object_ref(request);
  withPageLanguage(view, [view, request](std::string language) {
    const bridge::ChooserKind kind = kindOf(request);
    GtkFileChooserNative* dialog = newFileChooser(view, kind, language);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog),
                                         webkit_file_chooser_request_get_select_multiple(request));
    if (kind == bridge::ChooserKind::kAnyFile) {
      if (GtkFileFilter* pageFilter = webkit_file_chooser_request_get_mime_types_filter(request)) {
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), pageFilter);
        gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), pageFilter);
      }
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The request's reference goes to the answer.
    g_signal_connect(dialog, "response", G_CALLBACK(onChooserResponse), request);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  return TRUE;
}

}  // namespace

void useFileChooserWithAllFiles(WebKitWebView* view) {
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(runFileChooser), nullptr);
}

}  // namespace hshield::linux_shell
