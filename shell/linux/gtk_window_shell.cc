// The Linux backend of the window shell: GTK 3 windows hosting WebKit2GTK web views.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

#include "linux/rendering_policy.h"
#include "linux/web_helpers.h"
#include "linux/webkit_parts.h"
#include "page/origin.h"
#include "platform/window_shell.h"

namespace hs::platform {
namespace {

class GtkWindowShell final : public WindowShell {
 public:
  std::optional<std::string> run(const app::AppSettings& settings) override;

 private:
  WebKitWebView* create_view(const app::WindowSettings& window) const;
  GtkWidget* create_window(const app::WindowSettings& window, WebKitWebView* view) const;
  void fail_launch(std::string error, bool in_event_loop);
  // The steps of run(), in their order.
  void allow_automation();
  std::optional<std::string> open_window(const app::WindowSettings& window);

  const app::AppSettings* settings_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* main_view_ = nullptr;
  bool page_shown_ = false;
  std::optional<std::string> launch_error_;
};

// The driver that starts us for WebDriver sessions announces itself through this variable.
bool started_by_webdriver() { return std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr; }

WebKitWebView* GtkWindowShell::create_view(const app::WindowSettings& window) const {
  // WebKitGTK binds no zoom shortcuts of its own: the page cannot be zoomed from the keyboard.
  g_autoptr(WebKitSettings) web_settings = webkit_settings_new();
  g_object_set(web_settings, "enable-javascript", window.scripts, "javascript-can-access-clipboard",
               TRUE, "enable-developer-extras", FALSE, "enable-back-forward-navigation-gestures",
               FALSE, nullptr);
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings",
                                      web_settings, "is-controlled-by-automation",
                                      started_by_webdriver(), nullptr));
}

GtkWidget* GtkWindowShell::create_window(const app::WindowSettings& window,
                                         WebKitWebView* view) const {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtk_window = GTK_WINDOW(widget);
  gtk_widget_set_name(widget, window.label.c_str());
  gtk_window_set_title(gtk_window, window.title.c_str());
  gtk_window_set_default_size(gtk_window, window.width, window.height);
  gtk_window_set_resizable(gtk_window, window.resizable);
  gtk_window_set_decorated(gtk_window, window.decorations);
  gtk_window_set_accept_focus(gtk_window, window.focus);
  if (window.maximized) gtk_window_maximize(gtk_window);

  const int size = settings_->icon_size;
  g_autoptr(GBytes) pixels =
      g_bytes_new(settings_->window_icon_rgba.data(), settings_->window_icon_rgba.size());
  g_autoptr(GdkPixbuf) icon =
      gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4);
  gtk_window_set_icon(gtk_window, icon);

  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(view));
  // Closing the window ends the event loop; nothing is saved.
  g_signal_connect(widget, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // window.close() from the page or the end of a WebDriver session.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), widget);
  return widget;
}

// The Linux stand-in for a missing web view runtime: WebKitGTK cannot run the page. A dialog
// says so; once it is dismissed, start-up fails with `error`.
void GtkWindowShell::fail_launch(std::string error, bool in_event_loop) {
  if (launch_error_) return;
  launch_error_ = std::move(error);
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                             "Helion Shield could not start its web view.");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog),
      "WebKitGTK, which shows the program's page, is not working: %s.\n\nMake sure the "
      "package libwebkit2gtk-4.1-0 is installed and complete (reinstall it if needed).",
      launch_error_->c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Helion Shield");
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  if (in_event_loop) gtk_main_quit();
}

void GtkWindowShell::allow_automation() {
  webkit_web_context_set_automation_allowed(context_, TRUE);
  g_signal_connect(
      context_, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        auto* self = static_cast<GtkWindowShell*>(data);
        g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
        webkit_application_info_set_name(info, self->settings_->product_name.c_str());
        webkit_application_info_set_version(info,
                                            static_cast<guint64>(self->settings_->version.major),
                                            static_cast<guint64>(self->settings_->version.minor),
                                            static_cast<guint64>(self->settings_->version.patch));
        webkit_automation_session_set_application_info(session, info);
        // The session drives the window users see, not a new one.
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer shell) {
                           return static_cast<GtkWindowShell*>(shell)->main_view_;
                         }),
                         self);
      }),
      this);
}

std::optional<std::string> GtkWindowShell::open_window(const app::WindowSettings& window) {
  WebKitWebView* view = create_view(window);
  if (view == nullptr) return "the web view of window " + window.label + " cannot be created";
  if (main_view_ == nullptr) main_view_ = view;

  const auto& dev_page_url = settings_->dev_page_url;
  const std::string origin = dev_page_url ? dev_page_url->substr(0, dev_page_url->size() - 1)
                                          : std::string(page::kPageOrigin);
  linux_shell::guard_navigation(view, origin);
  linux_shell::use_file_chooser_with_all_files(view);
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_FINISHED) {
                       static_cast<GtkWindowShell*>(data)->page_shown_ = true;
                     }
                   }),
                   this);
  g_signal_connect(
      view, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* self = static_cast<GtkWindowShell*>(data);
        if (self->page_shown_) return;
        self->fail_launch(reason == WEBKIT_WEB_PROCESS_CRASHED
                              ? "the web view's process crashed at launch"
                              : "the web view's process was ended at launch",
                          true);
      }),
      this);

  GtkWidget* widget = create_window(window, view);
  const std::string address = dev_page_url ? *dev_page_url : origin + "/" + window.page;
  webkit_web_view_load_uri(view, address.c_str());
  gtk_widget_show_all(widget);
  if (window.focus) {
    gtk_window_present(GTK_WINDOW(widget));
    gtk_widget_grab_focus(GTK_WIDGET(view));
  }
  return std::nullopt;
}

std::optional<std::string> GtkWindowShell::run(const app::AppSettings& settings) {
  settings_ = &settings;
  g_set_prgname(settings.identifier.c_str());
  g_set_application_name("Helion Shield");
  linux_shell::apply_rendering_policy();
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::string(
        "cannot open a display: no graphical session is available (DISPLAY is not set or the "
        "X server cannot be reached)");
  }
  if (const auto missing = linux_shell::missing_web_helpers(HS_WEBKIT_HELPER_DIR);
      !missing.empty()) {
    fail_launch("the web view cannot be created: " + missing.front() + " is missing from " +
                    HS_WEBKIT_HELPER_DIR,
                false);
    return launch_error_;
  }

  context_ = webkit_web_context_get_default();
  linux_shell::register_page_scheme(context_, settings.page_set);
  linux_shell::save_downloads_to_user_folder(context_);
  allow_automation();
  for (const app::WindowSettings& window : settings.windows) {
    if (auto error = open_window(window)) return error;
  }

  gtk_main();
  return launch_error_;
}

}  // namespace

std::unique_ptr<WindowShell> make_window_shell() { return std::make_unique<GtkWindowShell>(); }

}  // namespace hs::platform
