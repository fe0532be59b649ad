// What the module lets cross to and from a radio or a daemon: text that
// Hamlib sends on as part of a command, the address Hamlib parses, and
// readings that carry no value.
#ifndef MOVANE_BOUNDARY_CHECKS_H
#define MOVANE_BOUNDARY_CHECKS_H

#include <hamlib/rig.h>

#include <cstddef>
#include <string>

// A kind of text a command carries: what it is called in messages, the
// characters it may hold, and how many.
struct TextRule {
  const char* what;
  bool (*allowed)(char32_t c);
  size_t maxLength;  // characters; 0 for no limit of its own
  // An empty text is a command without its argument: rigctld reads the next
  // line as the missing one.
  bool mayBeEmpty;
};

extern const TextRule kMorseText;
extern const TextRule kDtmfDigits;
extern const TextRule kChannelDescription;

// The message naming the first character the rule refuses, or the limit;
// empty when the UTF-8 text may be sent.
std::string TextFault(const TextRule& rule, const std::string& text);

// The length of the longest start of the UTF-8 text that fits in maxBytes
// and ends on a whole character.
size_t WholeCharacters(const std::string& text, size_t maxBytes);

// The message for a port path Hamlib cannot parse safely, or empty. A network
// path must be host:port with a host name, an IPv4 address or an IPv6 address
// (in brackets or not, with an optional zone) and a port from 1 to 65535.
std::string PortPathFault(const char* path, bool network);

// A reading Hamlib reports as made but without a value becomes a failure
// with the message, so that no promise resolves with it.
extern const char* const kNoModeMessage;
extern const char* const kNoNumberMessage;
int NoValueStatus(std::string* errorMessage, const char* message);
inline int CheckedMode(int status, rmode_t mode, std::string* errorMessage) {
  return status == RIG_OK && mode == RIG_MODE_NONE ? NoValueStatus(errorMessage, kNoModeMessage) : status;
}
int CheckedNumber(int status, double value, std::string* errorMessage);

#endif
