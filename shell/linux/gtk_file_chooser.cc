#include <memory>

#include "linux/webkit_parts.h"

namespace hshield::linux_shell {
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

// The page asks for "image/*" where any file type is accepted, so "All files" is always offered.
gboolean runFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      nullptr, gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
      GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog),
                                       webkit_file_chooser_request_get_select_multiple(request));
  if (GtkFileFilter* pageFilter = webkit_file_chooser_request_get_mime_types_filter(request)) {
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), pageFilter);
  }
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, "All files");
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), all);

  g_signal_connect(dialog, "response", G_CALLBACK(onChooserResponse), g_object_ref(request));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return TRUE;
}

}  // namespace

void useFileChooserWithAllFiles(WebKitWebView* view) {
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(runFileChooser), nullptr);
}

}  // namespace hshield::linux_shell
