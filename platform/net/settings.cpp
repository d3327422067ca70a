/*
 * Turns environment variables into the session layer's settings, and addresses into text and back.
 * FromEnvironment starts from built-in defaults and lays each variable over them by way of Split
 * and the parsers, which refuse a text rather than read part of it. The parsers build their result
 * in a local and store it on success alone, so a caller's default survives bad input.
 */
#include "platform/net/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "platform/os/debug.h"

namespace dp {

bool operator<(const Address& a, const Address& b) {
  return std::tie(a.ip, a.port) < std::tie(b.ip, b.port);
}

namespace {

bool ParseNumber(const std::string& text, unsigned long long max, unsigned long long* out) {
  if (text.empty() || text.size() > 20) return false;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Tested after each digit: with a limit of 255, "256" passes at 25 and fails at its last
    // digit.
    if (value > max) return false;
  }
  *out = value;
  return true;
}

bool ParsePercent(const std::string& text, double* out) {
  if (text.empty() || text.size() > 16) return false;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;
  if (*end == '%') ++end;
  // Written as a negated range so that NaN, which strtod accepts and which fails both comparisons,
  // is refused too.
  if (*end != '\0' || !(value >= 0 && value <= 100)) return false;
  *out = value;
  return true;
}

// Trims spaces from each part and drops the parts left empty, so "a, ,b" gives "a" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!part.empty()) parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

}  // namespace

// Cuts at the dots itself because Split would hide empty parts: "1..2.3" must count as four parts,
// one of them empty, and fail.
bool ParseIpv4(const std::string& text, uint32_t* ip) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 4) return false;
  uint32_t value = 0;
  for (const std::string& part : parts) {
    unsigned long long byte;
    if (part.size() > 3 || !ParseNumber(part, 255, &byte)) return false;
    value = (value << 8) | static_cast<uint32_t>(byte);
  }
  *ip = value;
  return true;
}

bool ParseTarget(const std::string& text, Address* target) {
  size_t colon = text.find(':');
  Address result;
  if (!ParseIpv4(text.substr(0, colon), &result.ip)) return false;
  if (colon != std::string::npos) {
    unsigned long long port;
    // An explicit port 0 is refused, since 0 in the result stands for no port given.
    if (!ParseNumber(text.substr(colon + 1), 65535, &port) || port == 0) return false;
    result.port = static_cast<uint16_t>(port);
  }
  *target = result;
  return true;
}

std::string FormatAddress(const Address& a) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", a.ip >> 24, (a.ip >> 16) & 255,
                (a.ip >> 8) & 255, a.ip & 255, a.port);
  return text;
}

bool ParseImpairment(const std::string& text, Impairment* out, std::string* error) {
  Impairment result;
  // Items apply in order, so a repeated key takes its last value; a text without items gives the
  // defaults and succeeds.
  for (const std::string& item : Split(text, ',')) {
    size_t equals = item.find('=');
    std::string key = item.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
    unsigned long long number = 0;
    bool ok;
    if (key == "loss") {
      ok = ParsePercent(value, &result.lossPercent);
    } else if (key == "dup") {
      ok = ParsePercent(value, &result.dupPercent);
    } else if (key == "delay" || key == "jitter") {
      ok = ParseNumber(value, 60000, &number);
      (key == "delay" ? result.delayMs : result.jitterMs) = static_cast<uint32_t>(number);
    } else if (key == "seed") {
      ok = ParseNumber(value, ~0ull, &number);
      result.seed = number;
      // Kept apart from the value so that a given seed of 0 differs from no seed.
      result.seeded = true;
    } else {
      ok = false;
    }
    if (!ok) {
      if (error) *error = "bad network impairment item \"" + item + "\"";
      return false;
    }
  }
  *out = result;
  return true;
}

NetSettings NetSettings::FromEnvironment() {
  NetSettings settings;
  settings.targets = {Address{kBroadcastIp, 0}, Address{kLoopbackIp, 0}};
  if (const char* port = std::getenv("SARNHOLD_NET_PORT")) {
    unsigned long long value;
    // The limit is 65519, so the range of kHostPortCount ports from the base stays within 16 bits:
    // 65519 + 15 is 65534.
    if (ParseNumber(port, 65535 - kHostPortCount, &value) && value > 0)
      settings.portBase = static_cast<uint16_t>(value);
    else
      DebugPrintf("SARNHOLD_NET_PORT \"%s\" is not a port; %u used\n", port, settings.portBase);
  }
  if (const char* hosts = std::getenv("SARNHOLD_NET_HOSTS")) {
    std::vector<Address> targets;
    bool ok = true;
    for (const std::string& item : Split(hosts, ',')) {
      Address target;
      if (ParseTarget(item, &target)) targets.push_back(target);
      else ok = false;
    }
    // One bad item discards the whole list, and a list of nothing but commas and spaces counts as
    // bad too; the default targets then stay.
    if (ok && !targets.empty()) settings.targets = targets;
    else DebugPrintf("SARNHOLD_NET_HOSTS \"%s\" is not a list of a.b.c.d[:port]\n", hosts);
  }
  if (const char* sim = std::getenv("SARNHOLD_NETSIM")) {
    std::string error;
    if (!ParseImpairment(sim, &settings.impairment, &error))
      DebugPrintf("SARNHOLD_NETSIM: %s; no impairment\n", error.c_str());
  }
  return settings;
}

}  // namespace dp
