// Server entries from configuration, and which hosts count as this machine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/net/NetAddress.h"

namespace {

TEST(NetAddress, ParsesHostsWithAndWithoutPorts) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  // A port after an IPv6 address needs brackets, which are stripped from the host; without
  // brackets the colons all belong to the address and the default port 123 applies. Port 0 is
  // refused, as is 65536, one more than 16 bits can hold.
  const Case cases[] = {
      {"pool.example.org", true, "pool.example.org", 123},
      {"127.0.0.1:4123", true, "127.0.0.1", 4123},
      {"[::1]:4123", true, "::1", 4123},
      {"[::1]", true, "::1", 123},
      {"::1", true, "::1", 123},
      {"2001:db8::1", true, "2001:db8::1", 123},
      {"", false, "", 0},
      {":123", false, "", 0},
      {"host:", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:12x", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]x", false, "", 0},
      {"two words", false, "", 0},
      {"not:an:address", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseEndpoint(c.text, 123);
    // Fatal on purpose: the fields below may be read only when there is a value.
    ASSERT_EQ(parsed.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
  }
}

TEST(NetAddress, OnlyLoopbackAddressesAreThisMachine) {
  for (const char* host : {"localhost", "127.0.0.1", "127.8.9.10", "::1", "::ffff:127.0.0.1"}) {
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  }
  // Names other than localhost are never looked up, so they never count.
  for (const char* host : {"128.0.0.1", "192.0.2.1", "0.0.0.0", "::", "2001:db8::1",
                           "::ffff:192.0.2.1", "time.example.com", "localhost.example.com", ""}) {
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
}

// Sets an environment variable for one scope, then puts back what was there.
class ScopedEnv {
 public:
  // A null value removes the variable for the scope. The old text is copied first, because the
  // pointer from getenv may not survive a change to the environment.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) saved_ = was;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  // Empty when the variable was not set, which differs from being set to an empty string.
  std::optional<std::string> saved_;
};

TEST(NetAddress, AnOnlineRunLeavesLoopbackExceptUnderCi) {
  struct Case {
    bool offline;
    const char* ci;
    NetScope scope;
  };
  // An empty CI counts as not set, while "true" restricts even a run that is not offline.
  const Case cases[] = {
      {false, nullptr, NetScope::Any},
      {true, nullptr, NetScope::LoopbackOnly},
      {false, "", NetScope::Any},
      {false, "true", NetScope::LoopbackOnly},
      {true, "true", NetScope::LoopbackOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "offline " << c.offline << ", CI " << (c.ci ? c.ci : "unset"));
    // Lives for one pass of the loop. The null rows need it too, since the machine running the
    // tests may itself have CI set.
    ScopedEnv ci("CI", c.ci);
    EXPECT_EQ(RunScope(c.offline), c.scope);
  }
}

}  // namespace
