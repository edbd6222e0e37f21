// A small HTTP client for the router's descriptions and SOAP answers: one request per
// connection (Connection: close), the whole exchange within one deadline however the
// router dribbles its bytes, and no more than MaxReplyBytes read of any answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/net/router_url.h"
#include "console/net/router_wait.h"

namespace console::net {

// The most of an answer, head and body, the host reads: a router's description is a few
// kilobytes, a SOAP answer less than one.
constexpr std::size_t MaxReplyBytes = 64 * 1024;

struct HttpReply {
  int status = 0;
  std::string body;
};

enum class HttpRead { Partial, Whole, Refused };

// Reads what has come of an answer so far; `ended` when the router has closed the
// connection. The body ends where Content-Length says, at the last chunk of a chunked one,
// or, with neither, where the connection closes. Partial until the answer is whole; a
// malformed one is refused with the reason in `why`.
HttpRead ReadHttpReply(std::string_view bytes, bool ended, HttpReply& reply, std::string& why);

// "GET PATH HTTP/1.1" and a POST with `body`, each with the Host and Connection: close.
std::string HttpGet(const RouterUrl& url);
std::string HttpPost(const RouterUrl& url, std::string_view soapAction, std::string_view body);

// Sends `request` to `url` and reads the answer, all before `waiting` gives up. `local`
// becomes this machine's address on the connection (the one the router sees). False, with
// the reason in `why`, when no whole answer came.
bool HttpExchange(const RouterUrl& url, const std::string& request, const Waiting& waiting, HttpReply& reply,
                  std::uint32_t& local, std::string& why);

}  // namespace console::net
