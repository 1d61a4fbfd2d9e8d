#include <string_view>

#include "linux/webkit_parts.h"
#include "page/media_type.h"
#include "page/origin.h"
#include "page/resolve.h"

namespace hs::linux_shell {
namespace {

struct PageScheme {
  std::span<const page::PageFile> files;
};

void finish_with_error(WebKitURISchemeRequest* request, const char* message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
}

void answer_page_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* scheme = static_cast<const PageScheme*>(data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const std::string prefix = std::string(page::kPageOrigin) + "/";
  if (!uri.starts_with(prefix)) return finish_with_error(request, "unknown host");

  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  const auto key = page::resolve_page_path(raw_path ? raw_path : "", [&](std::string_view path) {
    return page::find_page_file(scheme->files, path) != nullptr;
  });
  if (!key) return finish_with_error(request, "asset not found");

  const page::PageFile& file = *page::find_page_file(scheme->files, *key);
  auto* bytes_out = static_cast<std::uint8_t*>(g_malloc(file.size));
  if (!page::decompress_page_file(file, {bytes_out, file.size})) {
    g_free(bytes_out);
    return finish_with_error(request, "damaged page file");
  }
  g_autoptr(GBytes) bytes = g_bytes_new_take(bytes_out, file.size);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(file.size));
  const std::string type(page::media_type_for(file.path));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // The page reads the type from the headers too (fetch), not only the loader.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, std::span<const page::PageFile> page_set) {
  const std::string scheme(page::kPageScheme);
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), answer_page_request, new PageScheme{page_set},
      [](gpointer data) { delete static_cast<PageScheme*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace hs::linux_shell
