// The digest the default-table test compares with, against the published
// SHA-256 examples (FIPS 180-2, appendix B) and the padding's edges.
#include "Sha256.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ics307 {
namespace {

struct DigestRow {
  std::string message;
  const char* digest;
  friend void PrintTo(const DigestRow& row, std::ostream* os) { *os << row.message.size() << " bytes"; }
};

class Sha256Digest : public testing::TestWithParam<DigestRow> {};

TEST_P(Sha256Digest, IsThePublishedOne) { EXPECT_EQ(Sha256Hex(GetParam().message), GetParam().digest); }

INSTANTIATE_TEST_SUITE_P(
    Rows, Sha256Digest,
    testing::Values(
        DigestRow{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestRow{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 55 bytes: the 1 bit and the length just fit into the one block
        // (digests of `sha256sum`).
        DigestRow{std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        DigestRow{std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        // 56 bytes: the length no longer fits into the block, a second one follows.
        DigestRow{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                  "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestRow{std::string(1'000'000, 'a'),
                  "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}));

}  // namespace
}  // namespace ics307
