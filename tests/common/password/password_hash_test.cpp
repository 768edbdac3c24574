// Secret hashes: a hash matches only its own secret, and nothing that is not
// a hash string matches, a secret stored in the clear included.
#include <gtest/gtest.h>

#include <string>

#include "common/src/password_hash.h"

namespace password_password_hash_test {

using namespace lark;

namespace {

TEST(PasswordHash, MatchesOnlyItsOwnSecret) {
  SetHashCost(HashCost::Minimum);
  const std::string h = HashSecret("Secret1");
  EXPECT_EQ(h.rfind("$argon2id$", 0), 0u) << h;
  EXPECT_EQ(h.find("Secret1"), std::string::npos);
  EXPECT_NE(HashSecret("Secret1"), h) << "each hash has its own salt";
  const struct {
    std::string stored, typed;
    bool match;
  } cases[] = {
      {h, "Secret1", true},
      {h, "secret1", false},
      {h, "Secret1 ", false},
      {h, "", false},
      {HashSecret(""), "", true},
      {"Secret1", "Secret1", false},  // a value in the clear is no hash
      {"", "", false},
      {std::string(200, 'x'), "x", false},
      {h.substr(0, h.size() - 1), "Secret1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored + " / " + c.typed);
    EXPECT_EQ(VerifySecret(c.stored, c.typed), c.match);
  }
}

TEST(PasswordHash, ProgramCostIsInteractive) {
  SetHashCost(HashCost::Interactive);
  const std::string h = HashSecret("pw");
  SetHashCost(HashCost::Minimum);
  EXPECT_NE(h.find("m=65536,t=2"), std::string::npos) << h;
  EXPECT_TRUE(VerifySecret(h, "pw"));
}

}  // namespace

}  // namespace password_password_hash_test
