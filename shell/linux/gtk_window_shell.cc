// The Linux backend of the window shell: GTK 3 windows hosting WebKit2GTK web views.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <utility>

#include "linux/automation_hooks.h"
#include "linux/rendering_policy.h"
#include "linux/web_helpers.h"
#include "linux/webkit_parts.h"
#include "page/origin.h"
#include "platform/window_shell.h"

namespace hshield::platform {
namespace {

class GtkWindowShell final : public WindowShell {
 public:
  Result<void> run(const app::AppSettings& settings,
                   std::optional<std::string> launchFile) override;

 private:
  WebKitWebView* createView(const app::WindowSettings& window) const;
  GtkWidget* createWindow(const app::WindowSettings& window, WebKitWebView* view) const;
  void abandonLaunch(std::string error, bool inEventLoop);
  Result<void> launchOutcome() const;
  Result<void> openWindow(const app::WindowSettings& window);

  const app::AppSettings* settings_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* mainView_ = nullptr;
  bool pageShown_ = false;
  std::optional<std::string> launchError_;
  std::optional<std::string> launchFile_;
};

// Zooming would change the page's CSS pixel size, which its layout is not made for: Ctrl with +,
// - or 0 and Ctrl with the wheel never reach the view, whatever WebKit would make of them.
bool isZoomKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_0:
    case GDK_KEY_KP_Add:
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_KP_0:
    case GDK_KEY_KP_Insert:
      return true;
    default:
      return false;
  }
}

void blockZoomShortcuts(GtkWidget* window, WebKitWebView* view) {
  // On the window: it sees a key before the widget with the focus does.
  g_signal_connect(window, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer) -> gboolean {
                     return (event->state & GDK_CONTROL_MASK) != 0 && isZoomKey(event->keyval);
                   }),
                   nullptr);
  // On the view: the wheel goes to the widget under the pointer first.
  g_signal_connect(view, "scroll-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventScroll* event, gpointer) -> gboolean {
                     return (event->state & GDK_CONTROL_MASK) != 0;
                   }),
                   nullptr);
}

// The page's dark ground (its body's background). The window and the web view are painted with it
// from the start, so the frames before the page's first paint are not white.
constexpr GdkRGBA kPageGround{9 / 255.0, 11 / 255.0, 20 / 255.0, 1.0};
constexpr const char* kWindowGroundCss = "window { background-color: #090b14; }";

WebKitWebView* GtkWindowShell::createView(const app::WindowSettings& window) const {
  g_autoptr(WebKitSettings) webSettings = webkit_settings_new();
  // The page copies through navigator.clipboard on a click, which needs no clipboard access for
  // script: without it, script cannot read or write the clipboard unasked (execCommand).
  g_object_set(webSettings, "enable-javascript", window.scripts, "javascript-can-access-clipboard",
               FALSE, "enable-developer-extras", FALSE, "enable-back-forward-navigation-gestures",
               FALSE, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                            "settings", webSettings, "is-controlled-by-automation",
                                            linux_shell::automation::startedByDriver(), nullptr));
  if (view != nullptr) webkit_web_view_set_background_color(view, &kPageGround);
  return view;
}

GtkWidget* GtkWindowShell::createWindow(const app::WindowSettings& window,
                                        WebKitWebView* view) const {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtkWindow = GTK_WINDOW(widget);
  gtk_widget_set_name(widget, window.label.c_str());
  gtk_window_set_title(gtkWindow, window.title.c_str());
  gtk_window_set_default_size(gtkWindow, window.width, window.height);
  gtk_window_set_resizable(gtkWindow, window.resizable);
  gtk_window_set_decorated(gtkWindow, window.decorations);
  gtk_window_set_accept_focus(gtkWindow, window.focus);
  if (window.maximized) gtk_window_maximize(gtkWindow);

  g_autoptr(GtkCssProvider) ground = gtk_css_provider_new();
  gtk_css_provider_load_from_data(ground, kWindowGroundCss, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(ground),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  const int size = settings_->iconSize;
  g_autoptr(GBytes) pixels =
      g_bytes_new(settings_->windowIconRgba.data(), settings_->windowIconRgba.size());
  g_autoptr(GdkPixbuf) icon =
      gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4);
  gtk_window_set_icon(gtkWindow, icon);

  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(view));
  blockZoomShortcuts(widget, view);
  // Closing the window ends the event loop; nothing is saved.
  g_signal_connect(widget, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // window.close() from the page or the end of a WebDriver session.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), widget);
  return widget;
}

// The Linux stand-in for a missing web view runtime: WebKitGTK cannot run the page. A dialog
// says so; once it is dismissed, start-up fails with `error`.
void GtkWindowShell::abandonLaunch(std::string error, bool inEventLoop) {
  if (launchError_) return;
  launchError_ = std::move(error);
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                             "Helion Shield could not start its web view.");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog),
      "WebKitGTK, which shows the program's page, is not working: %s.\n\nMake sure the "
      "package libwebkit2gtk-4.1-0 is installed and complete (reinstall it if needed).",
      launchError_->c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Helion Shield");
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  if (inEventLoop) gtk_main_quit();
}

// A launch abandoned on the way fails with its reason.
Result<void> GtkWindowShell::launchOutcome() const {
  if (launchError_) return makeError(*launchError_);
  return {};
}

Result<void> GtkWindowShell::openWindow(const app::WindowSettings& window) {
  WebKitWebView* view = createView(window);
  if (view == nullptr)
    return makeError("the web view of window " + window.label + " cannot be created");
  if (mainView_ == nullptr) mainView_ = view;

  const auto& devPageUrl = settings_->devPageUrl;
  const std::string origin =
      devPageUrl ? devPageUrl->substr(0, devPageUrl->size() - 1) : std::string(page::kPageOrigin);
  linux_shell::guardNavigation(view, origin);
  linux_shell::useFileChooserWithAllFiles(view);
  linux_shell::attachFileBridge(view, [this] { return std::exchange(launchFile_, std::nullopt); });
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_FINISHED) {
                       static_cast<GtkWindowShell*>(data)->pageShown_ = true;
                     }
                   }),
                   this);
  g_signal_connect(
      view, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* self = static_cast<GtkWindowShell*>(data);
        if (self->pageShown_) return;
        self->abandonLaunch(reason == WEBKIT_WEB_PROCESS_CRASHED
                                ? "the web view's process crashed at launch"
                                : "the web view's process was ended at launch",
                            true);
      }),
      this);

  GtkWidget* widget = createWindow(window, view);
  const std::string address = devPageUrl ? *devPageUrl : origin + "/" + window.page;
  webkit_web_view_load_uri(view, address.c_str());
  gtk_widget_show_all(widget);
  if (window.focus) {
    gtk_window_present(GTK_WINDOW(widget));
    gtk_widget_grab_focus(GTK_WIDGET(view));
  }
  return {};
}

Result<void> GtkWindowShell::run(const app::AppSettings& settings,
                                 std::optional<std::string> launchFile) {
  settings_ = &settings;
  launchFile_ = std::move(launchFile);
  g_set_prgname(settings.identifier.c_str());
  g_set_application_name("Helion Shield");
  linux_shell::applyRenderingPolicy();
  if (!gtk_init_check(nullptr, nullptr)) {
    return makeError(
        "cannot open a display: no graphical session is available (DISPLAY is not set or the "
        "X server cannot be reached)");
  }
  if (const auto missing = linux_shell::missingWebHelpers(HS_WEBKIT_HELPER_DIR); !missing.empty()) {
    abandonLaunch("the web view cannot be created: " + missing.front() + " is missing from " +
                      HS_WEBKIT_HELPER_DIR,
                  false);
    return launchOutcome();
  }

  // Website data (caches, storage, HSTS) lives in memory only: nothing is written under the
  // user's cache or data folders.
  context_ = webkit_web_context_new_ephemeral();
  linux_shell::registerPageScheme(context_, settings.pageSet);
  linux_shell::saveDownloadsToUserFolder(context_);
  linux_shell::automation::allowSessions(context_, settings, [this] { return mainView_; });
  for (const app::WindowSettings& window : settings.windows) {
    if (auto opened = openWindow(window); !opened) return opened;
  }

  gtk_main();
  return launchOutcome();
}

}  // namespace

void prepareProcess() { linux_shell::automation::prepareProcess(); }

std::unique_ptr<WindowShell> makeWindowShell() { return std::make_unique<GtkWindowShell>(); }

}  // namespace hshield::platform
