/* A GTK module loaded (GTK_MODULES) into the program under measurement, never built into it.
 *
 * In the first web view of the process whose load commits, it waits, in an isolated script world,
 * until the page has content (the body, and #root filled when the page has one): "content". Then
 * for the next animation frame ("frame", the frame that paints that content is being prepared)
 * and the one after ("render", that frame has been painted). It appends "MARK NS" lines
 * (CLOCK_MONOTONIC) to the file named by HS_COLDSTART_REPORT, with the steps before: "gtk" when
 * GTK loads the module (the process has started and GTK is initialising), "started" when the
 * first load starts (the web process is up and asked for the page) and "finished" for the end of
 * the load. The same module measures the program and the bare window alike. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <webkit2/webkit2.h>

// Waits until the page has content; the render script then waits for two animation frames.
#define WAIT_FOR_CONTENT                                                              \
  "const ready = () => {"                                                             \
  "  const root = document.getElementById('root');"                                   \
  "  return document.body !== null && (root === null || root.childElementCount > 0);" \
  "};"                                                                                \
  "await new Promise((done) => {"                                                     \
  "  if (ready()) return done();"                                                     \
  "  const watch = new MutationObserver(() => {"                                      \
  "    if (ready()) { watch.disconnect(); done(); }"                                  \
  "  });"                                                                             \
  "  watch.observe(document, { childList: true, subtree: true });"                    \
  "});"
static const char kWaitForContent[] = WAIT_FOR_CONTENT "return true;";
static const char kWaitForFrame[] = WAIT_FOR_CONTENT
    "await new Promise((done) => requestAnimationFrame(done));"
    "return true;";
static const char kWaitForRender[] = WAIT_FOR_CONTENT
    "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));"
    "return true;";

static char* report_path;
static gboolean watching;
static gboolean started_reported;
static gboolean finished_reported;

static void report(const char* what) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  FILE* out = fopen(report_path, "a");
  if (out == NULL) return;
  fprintf(out, "%s %lld\n", what, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  fclose(out);
}

// `mark` is "content" (the content is in the document) or "render" (and has been painted).
static void on_waited(GObject* view, GAsyncResult* result, gpointer mark) {
  GError* error = NULL;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == NULL) {
    // The script ran in a document that was replaced: wait for the next commit.
    watching = FALSE;
    fprintf(stderr, "first-render probe: %s\n", error->message);
    g_error_free(error);
    return;
  }
  g_object_unref(value);
  report((const char*)mark);
}

static void wait_for(WebKitWebView* view, const char* script, const char* mark) {
  webkit_web_view_call_async_javascript_function(view, script, -1, NULL, "first-render-probe", NULL,
                                                 NULL, on_waited, (gpointer)mark);
}

static gboolean on_load_changed(GSignalInvocationHint* hint, guint count, const GValue* params,
                                gpointer data) {
  (void)hint;
  (void)data;
  if (count < 2) return TRUE;
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_value_get_object(&params[0]));
  const WebKitLoadEvent event = (WebKitLoadEvent)g_value_get_enum(&params[1]);
  if (event == WEBKIT_LOAD_STARTED && !started_reported) {
    started_reported = TRUE;
    report("started");
  }
  if (event == WEBKIT_LOAD_FINISHED && !finished_reported) {
    finished_reported = TRUE;
    report("finished");
  }
  if (event == WEBKIT_LOAD_COMMITTED && !watching) {
    watching = TRUE;
    wait_for(view, kWaitForContent, "content");
    wait_for(view, kWaitForFrame, "frame");
    wait_for(view, kWaitForRender, "render");
  }
  return TRUE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
  (void)argc;
  (void)argv;
  const char* path = getenv("HS_COLDSTART_REPORT");
  if (path == NULL) return;
  report_path = g_strdup(path);
  report("gtk");
  /* Only this process is measured: the web and network processes it starts do not load us. */
  unsetenv("GTK_MODULES");
  g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);
  const guint signal = g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW);
  g_signal_add_emission_hook(signal, 0, on_load_changed, NULL, NULL);
}
