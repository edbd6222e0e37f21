/*
 * Carries one HTTP request to the router and reads its answer. HttpExchange connects, sends the
 * request, then gathers bytes and hands all that has come so far to ReadHttpReply after each read.
 * That parser keeps no state between calls: it starts at the first byte again and says Partial,
 * Whole or Refused, so a longer input is simply tried anew. Waits for the socket go through
 * Awaits, which holds them to the caller's one `waiting`.
 */
#include "console/net/router_http.h"

#include "console/net/socket_calls.h"

#include <cerrno>
#include <optional>
#include <utility>

namespace console::net {
namespace {

const std::string TooLarge = "the router's answer is larger than " + std::to_string(MaxReplyBytes / 1024) + " KB";

// `text` is a view into the bytes given to LineAt and is good only as long as they stay in place.
struct Line {
  std::string_view text;  // without its CR LF
  std::size_t next = 0;   // where the line after it starts
};

// The line that starts at `from`; none while its end has not come. A bare LF ends a line
// too, as some small servers write them.
std::optional<Line> LineAt(std::string_view bytes, std::size_t from) {
  const std::size_t end = bytes.find('\n', from);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view text = bytes.substr(from, end - from);
  if (text.ends_with('\r')) text.remove_suffix(1);
  return Line{text, end + 1};
}

// Takes off spaces and tabs only, the blanks allowed round a header's value.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Lowers ASCII letters alone, whatever the locale, since header names and "chunked" are matched
// without regard to case.
std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// "HTTP/1.1 200 OK": the status, from 100 to 599.
std::optional<int> StatusOf(std::string_view line) {
  // The shortest line taken is "HTTP/1.1 200", 12 characters: the minor version at index 7, a
  // space at 8 and the status at 9 to 11. The size test comes first so that the indexes exist.
  if (line.size() < 12 || !line.starts_with("HTTP/1.") || (line[7] != '0' && line[7] != '1') || line[8] != ' ') {
    return std::nullopt;
  }
  // The reason after the status may be missing, but a fourth digit, as in "HTTP/1.1 2000", is
  // refused.
  if (line.size() > 12 && line[12] != ' ') return std::nullopt;
  const auto status = WholeNumber(line.substr(9, 3), 599);
  if (!status || *status < 100) return std::nullopt;
  return static_cast<int>(*status);
}

// The body of a chunked answer from `at`: chunks of a hexadecimal length, the last of
// length 0, then trailer lines up to an empty one.
HttpRead ReadChunks(std::string_view bytes, std::size_t at, bool ended, std::string& body, std::string& why) {
  const auto partial = [&] {
    if (!ended) return HttpRead::Partial;
    why = "the router's answer was cut short";
    return HttpRead::Refused;
  };
  // An earlier try that ended Partial may have left chunks here; without this they would stand in
  // the body twice.
  body.clear();
  for (;;) {
    const auto head = LineAt(bytes, at);
    if (!head) return partial();
    // Anything after a semicolon is a chunk extension and is dropped: "1A;x=y" gives 26. Without
    // one, find gives npos and substr takes the whole line.
    const auto size = WholeNumber(Trimmed(head->text.substr(0, head->text.find(';'))), MaxReplyBytes, 16);
    if (!size) {
      why = "the router's chunk length is not a number up to " + std::to_string(MaxReplyBytes);
      return HttpRead::Refused;
    }
    at = head->next;
    if (*size == 0) break;
    // `at` is never past the end, so the subtraction cannot wrap.
    if (bytes.size() - at < *size) return partial();
    body.append(bytes.substr(at, *size));
    at += *size;
    // A chunk's data is followed by its own line end, so the line read here must be empty. In
    // "3\r\nabc\r\n0\r\n\r\n" the data is at 3 to 5, the empty line at 6, the last chunk's head at
    // 8 and the closing empty line at 11.
    const auto end = LineAt(bytes, at);
    if (!end) return partial();
    if (!end->text.empty()) {
      why = "the router's chunk is longer than it says";
      return HttpRead::Refused;
    }
    at = end->next;
  }
  // Trailer lines are passed over unread; the empty line after them makes the answer whole, even
  // when no trailer came.
  for (;;) {
    const auto trailer = LineAt(bytes, at);
    if (!trailer) return partial();
    if (trailer->text.empty()) return HttpRead::Whole;
    at = trailer->next;
  }
}

bool Awaits(int socket, short events, const Waiting& waiting, std::string& why) {
  switch (AwaitSocket(socket, events, waiting)) {
    case Awaited::Ready:
      return true;
    case Awaited::Late:
      why = "the router did not answer in time";
      return false;
    case Awaited::Stopped:
      why = "the host is ending";
      return false;
  }
  return false;
}

bool Connect(int socket, const RouterUrl& url, const Waiting& waiting, std::uint32_t& local, std::string& why) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(url.port);
  to.sin_addr.s_addr = htonl(url.address);
  // A connect that cannot finish at once counts as WouldBlock and goes on in the background; any
  // other fault is final.
  if (connect(static_cast<SocketHandle>(socket), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    if (LastSocketFault() != SocketFault::WouldBlock) {
      why = "the router cannot be reached";
      return false;
    }
    if (!Awaits(socket, POLLOUT, waiting, why)) return false;
    int error = 0;
    socklen_t size = sizeof error;
    // A socket also turns writable when its connect has failed, so the outcome has to be fetched
    // from SO_ERROR.
    if (getsockopt(static_cast<SocketHandle>(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 ||
        error != 0) {
      why = "the router cannot be reached";
      return false;
    }
  }
  // Asked only once connected, for then the system has settled which of this machine's addresses
  // the connection uses.
  sockaddr_in mine{};
  socklen_t size = sizeof mine;
  if (getsockname(static_cast<SocketHandle>(socket), reinterpret_cast<sockaddr*>(&mine), &size) != 0) {
    why = "the router cannot be reached";
    return false;
  }
  local = ntohl(mine.sin_addr.s_addr);
  return true;
}

// A send may take only part of the bytes; the rest stays in `bytes` for the next round. WouldBlock
// after a wait just leads to another wait.
bool SendAll(int socket, std::string_view bytes, const Waiting& waiting, std::string& why) {
  while (!bytes.empty()) {
    if (!Awaits(socket, POLLOUT, waiting, why)) return false;
    const long sent = SendStream(socket, bytes.data(), bytes.size());
    if (sent < 0 && LastSocketFault() != SocketFault::WouldBlock) {
      why = "the router closed the connection";
      return false;
    }
    if (sent > 0) bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace

// `reply` is to be used only after Whole: the status is set before the body is complete, and a
// chunked body grows as it is read. Bytes that run out mean Partial while the connection is open
// and a refusal once it has ended.
HttpRead ReadHttpReply(std::string_view bytes, bool ended, HttpReply& reply, std::string& why) {
  const auto partial = [&] {
    if (!ended) return HttpRead::Partial;
    why = "the router's answer was cut short";
    return HttpRead::Refused;
  };
  const auto refused = [&](std::string reason) {
    why = std::move(reason);
    return HttpRead::Refused;
  };
  const auto first = LineAt(bytes, 0);
  if (!first) return partial();
  const auto status = StatusOf(first->text);
  if (!status) return refused("the router's answer is not HTTP");
  // The host asks nothing that would want an interim answer.
  if (*status < 200) return refused("the router's answer is only an interim one");
  std::optional<std::uint32_t> length;
  bool chunked = false;
  std::size_t at = first->next;
  for (;;) {
    const auto line = LineAt(bytes, at);
    if (!line) return partial();
    at = line->next;
    if (line->text.empty()) break;
    const std::size_t colon = line->text.find(':');
    // Refuses a line with no name or no colon, and one that starts with a blank, the old way of
    // continuing the header before. Empty lines have left the loop already, so front() has a
    // character to read.
    if (colon == 0 || colon == std::string_view::npos || line->text.front() == ' ' || line->text.front() == '\t') {
      return refused("the router's answer has a malformed header line");
    }
    const std::string name = Lowered(line->text.substr(0, colon));
    const std::string_view value = Trimmed(line->text.substr(colon + 1));
    if (name == "content-length") {
      const auto given = WholeNumber(value, MaxReplyBytes);
      if (!given) return refused("the router's Content-Length is not a number up to " + std::to_string(MaxReplyBytes));
      // The same length given twice is accepted; two that differ leave the body's end in doubt.
      if (length && *length != *given) return refused("the router's answer gives two lengths");
      length = given;
    } else if (name == "transfer-encoding") {
      if (Lowered(value) != "chunked") return refused("the router's answer is in an encoding the host does not read");
      chunked = true;
    }
  }
  reply.status = *status;
  // A chunked answer's length is its chunks', whatever Content-Length says.
  if (chunked) return ReadChunks(bytes, at, ended, reply.body, why);
  if (length) {
    // Bytes beyond the stated length are left out of the body and do not make the answer
    // malformed.
    if (bytes.size() - at < *length) return partial();
    reply.body = bytes.substr(at, *length);
    return HttpRead::Whole;
  }
  // These two statuses have no body by HTTP's rules, so there is no need to wait for the router to
  // close.
  if (*status == 204 || *status == 304) {
    reply.body.clear();
    return HttpRead::Whole;
  }
  if (!ended) return HttpRead::Partial;
  reply.body = bytes.substr(at);
  return HttpRead::Whole;
}

std::string HttpGet(const RouterUrl& url) {
  return "GET " + url.path + " HTTP/1.1\r\nHost: " + DottedText(url.address) + ":" + std::to_string(url.port) +
         "\r\nConnection: close\r\n\r\n";
}

// `soapAction` comes without quotes, which are added here. Content-Length counts the bytes of
// `body`, not its characters.
std::string HttpPost(const RouterUrl& url, std::string_view soapAction, std::string_view body) {
  return "POST " + url.path + " HTTP/1.1\r\nHost: " + DottedText(url.address) + ":" + std::to_string(url.port) +
         "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"" + std::string(soapAction) +
         "\"\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
}

bool HttpExchange(const RouterUrl& url, const std::string& request, const Waiting& waiting, HttpReply& reply,
                  std::uint32_t& local, std::string& why) {
  const RouterSocket connection(SOCK_STREAM);
  const int socket = connection.Descriptor();
  if (socket < 0) {
    why = "no socket for the router";
    return false;
  }
  if (!Connect(socket, url, waiting, local, why) || !SendAll(socket, request, waiting, why)) return false;
  std::string received;
  bool ended = false;
  for (;;) {
    char bytes[4096];
    // One byte past the most, to tell an answer of exactly the most from a longer one.
    const std::size_t room = std::min(sizeof bytes, MaxReplyBytes + 1 - received.size());
    const long got = ReceiveStream(socket, bytes, room);
    if (got > 0) {
      received.append(bytes, static_cast<std::size_t>(got));
    } else if (got == 0) {
      // From here ReadHttpReply can answer only Whole or Refused, so the loop ends in this round.
      ended = true;
    } else if (LastSocketFault() != SocketFault::WouldBlock) {
      why = "the router broke the connection";
      return false;
    }
    if (got > 0 || ended) {
      switch (ReadHttpReply(received, ended, reply, why)) {
        case HttpRead::Whole:
          return true;
        case HttpRead::Refused:
          return false;
        case HttpRead::Partial:
          // Judged only while the answer is Partial: one of exactly 65,536 bytes without a length
          // goes on to the read that finds the connection closed.
          if (received.size() > MaxReplyBytes) {
            why = TooLarge;
            return false;
          }
          break;
      }
    }
    // Waits only when nothing was there to read; after data it reads again at once.
    if (got < 0 && !Awaits(socket, POLLIN, waiting, why)) return false;
  }
}

}  // namespace console::net
