/*
 * Holds a web view to one origin and trims its context menu. guardNavigation puts a Guard, owned
 * by the view, behind the decide-policy and load-changed handlers. load-changed marks the first
 * commit. decide-policy then passes each request, with its method, the origin and (after that
 * commit) the shown address, to page::navigationVerdict, and turns the verdict into a download, a
 * use or an ignore. The context-menu handler keeps only text-editing items, and every create
 * request gets no view.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "linux/webkit_parts.h"
#include "page/navigation.h"

namespace hshield::linux_shell {
namespace {

// Per-view state: pageLoaded stays false until a load commits, so decidePolicy passes no shown
// page before then.
struct Guard {
  std::string origin;  // "scheme://host[:port]"
  bool pageLoaded = false;
};

gboolean decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                      WebKitPolicyDecisionType type, gpointer data) {
  auto* guard = static_cast<Guard*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's own handling

  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::string_view uri = webkit_uri_request_get_uri(request);
  const WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
  // When WebKit names no method, a form submission counts as a POST: the page sends no form.
  const char* method = webkit_uri_request_get_http_method(request);
  const bool form = kind == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                    kind == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
  const std::string_view httpMethod = method != nullptr ? method : form ? "POST" : "GET";

  const char* current = webkit_web_view_get_uri(view);
  // The shown page is left out until a load has committed, even when the view already reports an
  // address.
  const std::optional<std::string_view> shownPage = guard->pageLoaded && current != nullptr
                                                        ? std::optional<std::string_view>(current)
                                                        : std::nullopt;
  const bool reload = kind == WEBKIT_NAVIGATION_TYPE_RELOAD;
  switch (page::navigationVerdict(uri, httpMethod, guard->origin, shownPage, reload)) {
    case page::NavigationVerdict::kDownload:
      webkit_policy_decision_download(decision);
      break;
    case page::NavigationVerdict::kAllow:
      // A new window is never opened, whatever its address.
      if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      break;
    case page::NavigationVerdict::kRefuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Guard*>(data)->pageLoaded = true;
}

// Whether a stock action belongs to text editing, spelling or input methods; only these survive
// filterContextMenu.
bool isTextEditing(WebKitContextMenuAction action) {
  static constexpr std::array kEditing = {
      WEBKIT_CONTEXT_MENU_ACTION_COPY,
      WEBKIT_CONTEXT_MENU_ACTION_CUT,
      WEBKIT_CONTEXT_MENU_ACTION_PASTE,
      WEBKIT_CONTEXT_MENU_ACTION_DELETE,
      WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
      WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS,
      WEBKIT_CONTEXT_MENU_ACTION_UNICODE,
      WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS,
      WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND,
      WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING,
      WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING,
      WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR,
      WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
      WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
  };
  return std::find(kEditing.begin(), kEditing.end(), action) != kEditing.end();
}

// Drops navigation items (back, reload, open link, inspect, ...) and the separators left hanging.
gboolean filterContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                           gpointer) {
  // The loop works on a copy because removing items changes the menu's own list.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  // Starts true so that a leading separator is dropped; it then records whether the last kept item
  // was a separator, so runs of separators collapse to one. Example: [Back, sep, Copy, sep, sep,
  // Paste] keeps [Copy, sep, Paste].
  bool afterSeparator = true;
  for (GList* l = items; l != nullptr; l = l->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(l->data);
    const bool separator = webkit_context_menu_item_is_separator(item);
    const bool keep = separator ? !afterSeparator
                                : isTextEditing(webkit_context_menu_item_get_stock_action(item));
    if (!keep) webkit_context_menu_remove(menu, item);
    if (keep) afterSeparator = separator;
  }
  g_list_free(items);
  // A separator can still end the menu, for example [Copy, sep, Inspect] leaves [Copy, sep], so it
  // is removed here.
  if (GList* last = g_list_last(webkit_context_menu_get_items(menu));
      last &&
      webkit_context_menu_item_is_separator(static_cast<WebKitContextMenuItem*>(last->data))) {
    webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(last->data));
  }
  return webkit_context_menu_get_n_items(menu) == 0;  // TRUE: show no menu at all
}

}  // namespace

void guardNavigation(WebKitWebView* view, std::string origin) {
  // The view owns the Guard through its object data and deletes it when the view is finalized; the
  // handlers below hold its raw pointer.
  auto* guard = new Guard{std::move(origin)};
  g_object_set_data_full(G_OBJECT(view), "hs-navigation-guard", guard,
                         [](gpointer data) { delete static_cast<Guard*>(data); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), guard);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), guard);
  g_signal_connect(view, "context-menu", G_CALLBACK(filterContextMenu), nullptr);
  // A request for a new window gets none.
  g_signal_connect(
      view, "create",
      G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*) -> GtkWidget* { return nullptr; }),
      nullptr);
}

}  // namespace hshield::linux_shell
