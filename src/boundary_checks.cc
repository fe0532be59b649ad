#include "boundary_checks.h"

#include <arpa/inet.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsAsciiLetterOrDigit(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// What a CW keyer sends: letters, digits, the space, the ITU punctuation,
// ! and &, and the marks radios use for prosigns (<AR>, ^SK).
bool MorseChar(char32_t c) {
  return IsAsciiLetterOrDigit(c) ||
         (c > 0 && c < 0x80 && std::strchr(" .,:?'-/()\"=+@!&<>^", static_cast<int>(c)) != nullptr);
}

bool DtmfChar(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || c == '*' || c == '#';
}

// Any printable character but the Kenwood and Yaesu terminator and the
// daemon's escape; control characters end or bend a command everywhere.
bool DescriptionChar(char32_t c) {
  bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
  return !control && c != ';' && c != '\\';
}

// The code point starting at text[i], moving i past it. The text comes from
// a JavaScript string, so it is well-formed UTF-8.
char32_t NextCodePoint(const std::string& text, size_t& i) {
  unsigned char lead = static_cast<unsigned char>(text[i++]);
  int extra = lead < 0x80 ? 0 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
  char32_t c = extra == 0 ? lead : lead & (0x3f >> extra);
  for (; extra > 0 && i < text.size(); extra--) c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3f);
  return c;
}

std::string CharacterName(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof(code), "U+%04X", static_cast<unsigned>(c));
  if (c > 0x20 && c < 0x7f) return std::string("\"") + static_cast<char>(c) + "\" (" + code + ")";
  return code;
}

const char* const kNoHost = "Network address needs a host before its port";
const char* const kBadPort = "Network address port must be a number from 1 to 65535";
const char* const kBadHost =
    "Network address host must be a host name of at most 253 characters, an IPv4 address or an IPv6 address";
const char* const kBadZone = "Network address zone must be an interface name of at most 15 characters";

std::string PortFault(const std::string& port) {
  if (port.empty() || port.size() > 5) return kBadPort;
  for (char c : port) {
    if (c < '0' || c > '9') return kBadPort;
  }
  long value = std::strtol(port.c_str(), nullptr, 10);
  return value >= 1 && value <= 65535 ? "" : kBadPort;
}

// Labels of letters, digits, '-' and '_', none empty or over 63; a name of
// digits and dots only must be a dotted IPv4 address.
std::string HostNameFault(const std::string& host) {
  if (host.empty()) return kNoHost;
  if (host.size() > 253) return kBadHost;
  bool numeric = true;
  size_t label = 0;
  for (char c : host) {
    if (c == '.') {
      if (label == 0) return kBadHost;
      label = 0;
      continue;
    }
    if (!IsAsciiLetterOrDigit(static_cast<unsigned char>(c)) && c != '-' && c != '_') return kBadHost;
    numeric = numeric && c >= '0' && c <= '9';
    if (++label > 63) return kBadHost;
  }
  if (label == 0) return kBadHost;
  in_addr v4;
  if (numeric && inet_pton(AF_INET, host.c_str(), &v4) != 1) return kBadHost;
  return "";
}

// An IPv6 address with an optional %zone (an interface name).
std::string Ipv6Fault(const std::string& host) {
  size_t percent = host.find('%');
  std::string address = host.substr(0, percent);
  in6_addr v6;
  if (address.size() >= INET6_ADDRSTRLEN || inet_pton(AF_INET6, address.c_str(), &v6) != 1) return kBadHost;
  if (percent == std::string::npos) return "";
  std::string zone = host.substr(percent + 1);
  if (zone.empty() || zone.size() > 15) return kBadZone;
  for (char c : zone) {
    if (!IsAsciiLetterOrDigit(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return kBadZone;
  }
  return "";
}

}  // namespace

const TextRule kMorseText{"Morse text", MorseChar, 256, false};
const TextRule kDtmfDigits{"DTMF digits", DtmfChar, 64, false};
const TextRule kChannelDescription{"Channel description", DescriptionChar, 0, true};

std::string TextFault(const TextRule& rule, const std::string& text) {
  if (text.empty() && !rule.mayBeEmpty) return std::string(rule.what) + " cannot be empty";
  size_t count = 0;
  for (size_t i = 0; i < text.size(); count++) {
    char32_t c = NextCodePoint(text, i);
    if (!rule.allowed(c)) return std::string(rule.what) + " cannot carry " + CharacterName(c);
  }
  if (rule.maxLength != 0 && count > rule.maxLength) {
    return std::string(rule.what) + " cannot be longer than " + std::to_string(rule.maxLength) + " characters";
  }
  return "";
}

size_t WholeCharacters(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  // Back from the first byte left out to the start of its character.
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) end--;
  return end;
}

std::string PortPathFault(const char* path, bool network) {
  // Hamlib reads every port path as a possible address, and prints on the
  // standard output when one that starts with its colon has no host.
  if (!network) return path[0] == ':' ? kNoHost : "";
  std::string text(path);
  if (text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos) return kBadHost;
    std::string fault = Ipv6Fault(text.substr(1, close - 1));
    if (!fault.empty()) return fault;
    if (text.compare(close + 1, 1, ":") != 0) return kBadPort;
    return PortFault(text.substr(close + 2));
  }
  size_t colon = text.rfind(':');
  std::string host = text.substr(0, colon);
  std::string fault = host.find(':') != std::string::npos ? Ipv6Fault(host) : HostNameFault(host);
  return fault.empty() ? PortFault(text.substr(colon + 1)) : fault;
}

const char* const kNoModeMessage = "Radio reported no mode";
const char* const kNoNumberMessage = "Radio reported a value that is not a number";

int NoValueStatus(std::string* errorMessage, const char* message) {
  *errorMessage = message;
  return -RIG_EPROTO;
}

int CheckedNumber(int status, double value, std::string* errorMessage) {
  return status == RIG_OK && !std::isfinite(value) ? NoValueStatus(errorMessage, kNoNumberMessage) : status;
}
