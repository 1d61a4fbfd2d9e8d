/*
 * Serves the page's files from memory under the page scheme. registerPageScheme hands WebKit a
 * PageScheme naming the file set, deleted when WebKit releases the scheme's data, and marks the
 * scheme secure and CORS-enabled. answerPageRequest checks that the address starts with the page
 * origin, resolves its path to a file and decompresses that file into a fresh buffer. It answers
 * with the file's media type and the content security policy, or with a not-found error.
 */
#include <string_view>

#include "linux/webkit_parts.h"
#include "page/content_policy.h"
#include "page/media_type.h"
#include "page/origin.h"
#include "page/resolve.h"

namespace hshield::linux_shell {
namespace {

struct PageScheme {
  // A view of the page set, not a copy: the files must outlive the web context.
  std::span<const page::PageFile> files;
};

void finishWithError(WebKitURISchemeRequest* request, const char* message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
}

void answerPageRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto* scheme = static_cast<const PageScheme*>(data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const std::string prefix = std::string(page::kPageOrigin) + "/";
  // The prefix ends in "/", so an address whose host merely begins with the page origin's host is
  // refused.
  if (!uri.starts_with(prefix)) return finishWithError(request, "unknown host");

  const char* rawPath = webkit_uri_scheme_request_get_path(request);
  // resolvePagePath asks through the callback whether a path is in the set; the chosen key is
  // looked up again below, where it is known to exist.
  const auto key = page::resolvePagePath(rawPath ? rawPath : "", [&](std::string_view path) {
    return page::findPageFile(scheme->files, path) != nullptr;
  });
  if (!key) return finishWithError(request, "asset not found");

  const page::PageFile& file = *page::findPageFile(scheme->files, *key);
  // Sized to the decompressed length; on success GBytes takes this buffer over, so it is freed
  // here only on failure.
  auto* bytesOut = static_cast<std::uint8_t*>(g_malloc(file.size));
  if (!page::decompressPageFile(file, {bytesOut, file.size})) {
    g_free(bytesOut);
    return finishWithError(request, "damaged page file");
  }
  g_autoptr(GBytes) bytes = g_bytes_new_take(bytesOut, file.size);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(file.size));
  const std::string type(page::mediaTypeFor(file.path));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // The page reads the type from the headers too (fetch), not only the loader.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  const std::string policy(page::kContentSecurityPolicy);
  soup_message_headers_replace(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void registerPageScheme(WebKitWebContext* context, std::span<const page::PageFile> pageSet) {
  const std::string scheme(page::kPageScheme);
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), answerPageRequest, new PageScheme{pageSet},
      [](gpointer data) { delete static_cast<PageScheme*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace hshield::linux_shell
