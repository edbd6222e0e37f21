/*
 * Speaks SOAP over HTTP to a gateway: it picks the WAN connection service out of a device
 * description, then asks that service to map a port, tell the outside address or drop the mapping.
 * FindGateway comes first, as the Gateway it fills holds the control address, service type and
 * local address the other actions work with. Actions go through Call, which builds the envelope,
 * makes the exchange and has ReadSoapAnswer sort the reply. Call also returns true for a refusal
 * with a readable error code, so its callers have to look at `done` too.
 */
#include "console/net/router_upnp.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnperrors.h>
#include <miniupnpc/upnpreplyparse.h>

#include <cstring>
#include <utility>

namespace console::net {
namespace {

// AddMapping answers this code and the next with another question before it reports a refusal:
// this one with a lease of 0, the next with AddAnyPortMapping.
constexpr int OnlyPermanentLeases = 725;
constexpr int ConflictInMapping = 718;
// UPnP's error codes are three digits: 401 and up, 600 and up, vendors' 800 and up.
constexpr std::uint32_t MostErrorCode = 999;
constexpr const char* Description = "snorvels";

using Arguments = std::vector<std::pair<const char*, std::string>>;

// A field of miniupnpc's description that fills its room may have been cut.
std::optional<std::string_view> WholeField(const char (&field)[MINIUPNPC_URL_MAXSIZE]) {
  const std::size_t size = strnlen(field, sizeof field);
  if (size >= sizeof field - 1) return std::nullopt;
  // The view points into the caller's IGDdatas and must not outlive it.
  std::string_view text(field, size);
  // Text between tags may stand on lines of its own; no address holds blanks.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// "urn:schemas-upnp-org:service:WANIPConnection:1" or its PPP twin, of versions 1 to 9: the
// type goes into a header and into the SOAP body as it is, so nothing else is taken.
bool WanConnection(std::string_view type) {
  for (const std::string_view prefix :
       {"urn:schemas-upnp-org:service:WANIPConnection:", "urn:schemas-upnp-org:service:WANPPPConnection:"}) {
    if (type.starts_with(prefix)) {
      // The whole rest has to be a number: ":1" passes, while ":0", ":10" and ":1x" do not.
      const auto version = WholeNumber(type.substr(prefix.size()), 9);
      return version && *version >= 1;
    }
  }
  return false;
}

// Nothing is escaped here, so the values must hold no markup. Those passed in this code are
// numbers, dotted addresses and fixed words, and WanConnection has checked the service type.
std::string Envelope(const Gateway& gateway, std::string_view action, const Arguments& arguments) {
  std::string body =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" +
      std::string(action) + " xmlns:u=\"" + gateway.serviceType + "\">";
  for (const auto& [name, value] : arguments) body += "<" + std::string(name) + ">" + value + "</" + name + ">";
  return body + "</u:" + std::string(action) + "></s:Body></s:Envelope>\r\n";
}

// Asks one action; false, with the reason, when no well-formed answer came. `local` becomes
// this machine's address on the connection.
bool Call(const Gateway& gateway, std::string_view action, const Arguments& arguments, const Waiting& waiting,
          SoapAnswer& answer, std::string& why, std::uint32_t& local) {
  const std::string request = HttpPost(gateway.control, gateway.serviceType + "#" + std::string(action),
                                       Envelope(gateway, action, arguments));
  HttpReply reply;
  // When the exchange fails, ReadSoapAnswer does not run and `answer` stays as it was, so it may
  // be read only after true.
  return HttpExchange(gateway.control, request, Within(HttpSeconds, waiting), reply, local, why) &&
         ReadSoapAnswer(reply, answer, why);
}

// For a gateway whose `local` FindGateway has already settled; the address of this connection is
// dropped.
bool Call(const Gateway& gateway, std::string_view action, const Arguments& arguments, const Waiting& waiting,
          SoapAnswer& answer, std::string& why) {
  std::uint32_t local = 0;
  return Call(gateway, action, arguments, waiting, answer, why, local);
}

// strupnperror has no name for some codes and gives null; the number then stands alone, as a null
// must not reach std::string.
std::string Refusal(int code) {
  const char* name = strupnperror(code);
  return "the router refused: error " + std::to_string(code) + (name != nullptr ? " (" + std::string(name) + ")" : "");
}

// UPnP wants arguments in the order the service declares them, so they are not to be rearranged.
// gateway.local must be filled by now, or the router would be told to forward to 0.0.0.0.
Arguments MappingArguments(const Gateway& gateway, std::uint16_t internal, std::uint16_t external,
                           std::uint32_t lease) {
  return {{"NewRemoteHost", ""},
          {"NewExternalPort", std::to_string(external)},
          {"NewProtocol", "UDP"},
          {"NewInternalPort", std::to_string(internal)},
          {"NewInternalClient", DottedText(gateway.local)},
          {"NewEnabled", "1"},
          {"NewPortMappingDescription", Description},
          {"NewLeaseDuration", std::to_string(lease)}};
}

}  // namespace

std::optional<Gateway> ReadDescription(std::string_view xml, const RouterUrl& from, std::string& why) {
  IGDdatas data{};
  parserootdesc(xml.data(), static_cast<int>(std::min(xml.size(), MaxReplyBytes)), &data);
  // The second service counts only when the first is empty; a first one of a type that
  // WanConnection refuses ends the reading.
  const IGDdatas_service& service = data.first.servicetype[0] != '\0' ? data.first : data.second;
  const auto type = WholeField(service.servicetype);
  if (!type || !WanConnection(*type)) {
    why = "no internet gateway among the devices that answered";
    return std::nullopt;
  }
  RouterUrl base = from;
  const auto urlBase = WholeField(data.urlbase);
  if (!urlBase) {
    why = "the gateway's description gives a malformed address";
    return std::nullopt;
  }
  if (!urlBase->empty()) {
    const auto given = ParseRouterUrl(*urlBase);
    if (!given) {
      why = "the gateway's description gives a malformed address";
      return std::nullopt;
    }
    base = *given;
  }
  const auto control = WholeField(service.controlurl);
  const auto url = control && !control->empty() ? ResolveRouterUrl(base, *control) : std::nullopt;
  if (!url) {
    why = "the gateway's description gives a malformed address";
    return std::nullopt;
  }
  // The type is copied, as its view points into `data`. The local address stays 0 until
  // FindGateway's first Call learns it.
  return Gateway{*url, std::string(*type), 0};
}

std::optional<std::string> SoapValue(std::string_view body, const char* name) {
  NameValueParserData data{};
  ParseNameValue(body.data(), static_cast<int>(std::min(body.size(), MaxReplyBytes)), &data);
  const char* value = GetValueFromNameValueList(&data, name);
  std::optional<std::string> found;
  // `value` points into the parser's list, so it is copied before ClearNameValueList frees that.
  // All paths reach the clearing.
  if (value != nullptr && std::strlen(value) < sizeof(NameValue::value) - 1) found = value;
  ClearNameValueList(&data);
  return found;
}

bool ReadSoapAnswer(const HttpReply& reply, SoapAnswer& answer, std::string& why) {
  answer = SoapAnswer{};
  answer.body = reply.body;
  if (reply.status == 200) {
    answer.done = true;
    return true;
  }
  // SOAP sends its faults with HTTP 500; any other status carries no error code to read.
  if (reply.status != 500) {
    why = "the router answered HTTP " + std::to_string(reply.status);
    return false;
  }
  const auto text = SoapValue(reply.body, "errorCode");
  const auto code = text ? WholeNumber(*text, MostErrorCode) : std::nullopt;
  if (!code) {
    why = "the router's error code is not a number up to " + std::to_string(MostErrorCode);
    return false;
  }
  // True with `done` still false: the router was understood, and it refused.
  answer.errorCode = static_cast<int>(*code);
  return true;
}

bool FindGateway(const std::vector<RouterUrl>& descriptions, const NearTest& isNear, const Waiting& waiting,
                 Gateway& gateway, std::string& why) {
  // Stands when the list is empty or the stop comes first; after that each device that fails
  // writes its own reason, and the last one is told.
  why = "no answer";
  for (const RouterUrl& description : descriptions) {
    if (waiting.stop != nullptr && waiting.stop->Raised()) return false;
    HttpReply reply;
    std::uint32_t local = 0;
    if (!HttpExchange(description, HttpGet(description), Within(HttpSeconds, waiting), reply, local, why)) continue;
    if (reply.status != 200) {
      why = "the gateway's description could not be had (HTTP " + std::to_string(reply.status) + ")";
      continue;
    }
    auto found = ReadDescription(reply.body, description, why);
    if (!found) continue;
    // The device chose this address itself, so the test has to stay ahead of the first Call to it.
    if (!isNear(found->control.address)) {
      why = "the gateway's control address is not on this network";
      continue;
    }
    SoapAnswer status;
    // The forwardings go to the address this machine has towards the gateway.
    if (!Call(*found, "GetStatusInfo", {}, waiting, status, why, found->local)) continue;
    // A router behind another says it is not connected, though it is; its outside address
    // tells the truth of it.
    if (const auto outside = ExternalAddress(*found, waiting); outside && !PublicAddress(*outside)) {
      why = BehindAnotherNat(*outside);
      continue;
    }
    // A refused GetStatusInfo ends here too, and so does an answer without the element, since an
    // empty optional differs from "Connected".
    if (!status.done || SoapValue(status.body, "NewConnectionStatus") != "Connected") {
      why = "the gateway says it has no connection to the internet";
      continue;
    }
    // `gateway` is written on success alone. `why` may then still hold an earlier device's reason
    // and means nothing.
    gateway = *found;
    return true;
  }
  return false;
}

bool AddMapping(const Gateway& gateway, std::uint16_t internal, std::uint16_t& external, std::uint32_t lease,
                const Waiting& waiting, std::string& why) {
  SoapAnswer answer;
  if (!Call(gateway, "AddPortMapping", MappingArguments(gateway, internal, external, lease), waiting, answer, why)) {
    return false;
  }
  // Tested before the conflict, so that a conflict met by the second try is still handled below.
  // The lease stays 0 for that question as well.
  if (answer.errorCode == OnlyPermanentLeases) {
    lease = 0;
    if (!Call(gateway, "AddPortMapping", MappingArguments(gateway, internal, external, lease), waiting, answer, why)) {
      return false;
    }
  }
  if (answer.errorCode == ConflictInMapping) {
    // The port is another machine's on the router: any free one will do.
    if (!Call(gateway, "AddAnyPortMapping", MappingArguments(gateway, internal, external, lease), waiting, answer,
              why)) {
      return false;
    }
    if (answer.done) {
      const auto text = SoapValue(answer.body, "NewReservedPort");
      // The limit keeps the cast below from losing anything: "40001" becomes port 40001, "65536"
      // is turned away.
      const auto reserved = text ? WholeNumber(*text, 65535) : std::nullopt;
      if (!reserved || *reserved == 0) {
        why = "the router's reserved port is not a port number";
        return false;
      }
      // The caller has to keep this port, as renewing and DeleteMapping must name it and not the
      // one first wanted.
      external = static_cast<std::uint16_t>(*reserved);
    }
  }
  if (!answer.done) {
    why = Refusal(answer.errorCode);
    return false;
  }
  return true;
}

// The reason for a failure is dropped: TryUpnp then shows a placeholder, Renew keeps the address
// it had, and FindGateway goes by the connection status alone.
std::optional<std::uint32_t> ExternalAddress(const Gateway& gateway, const Waiting& waiting) {
  SoapAnswer answer;
  std::string why;
  if (!Call(gateway, "GetExternalIPAddress", {}, waiting, answer, why) || !answer.done) return std::nullopt;
  const auto text = SoapValue(answer.body, "NewExternalIPAddress");
  const auto address = text ? DottedAddress(*text) : std::nullopt;
  // 0.0.0.0 is a gateway that has no outside address yet.
  if (!address || *address == 0) return std::nullopt;
  return address;
}

// `external` is the port AddMapping left in its own `external`, which may differ from the port on
// this machine.
bool DeleteMapping(const Gateway& gateway, std::uint16_t external, const Waiting& waiting, std::string& why) {
  SoapAnswer answer;
  if (!Call(gateway, "DeletePortMapping",
            {{"NewRemoteHost", ""}, {"NewExternalPort", std::to_string(external)}, {"NewProtocol", "UDP"}}, waiting,
            answer, why)) {
    return false;
  }
  if (!answer.done) why = Refusal(answer.errorCode);
  return answer.done;
}

}  // namespace console::net
