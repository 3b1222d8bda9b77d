// Access lists and extended attributes: a save keeps them, or rewrites the file in place when
// they cannot be copied; a save never leaves a file more open than it was.
#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "fail_call.h"
#include "saving.h"

namespace kyvo {
namespace {

using namespace test;  // NOLINT: the save helpers

// The file's access list of the type in short text form with numeric ids, "" without one.
std::string Acl(const std::string& path, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t a = acl_get_file(path.c_str(), type);
  if (!a) return "";
  char* t = acl_to_any_text(a, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  std::string text = t ? t : "";
  acl_free(t);
  acl_free(a);
  return text;
}
bool SetAcl(const std::string& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t a = acl_from_text(text);
  const bool ok = a && acl_set_file(path.c_str(), type, a) == 0;
  acl_free(a);
  return ok;
}
std::string Attr(const std::string& path, const char* name) {
  char buf[256];
  const ssize_t n = getxattr(path.c_str(), name, buf, sizeof buf);
  return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

const Bytes Old = {1, 2, 3}, New = {4, 5, 6, 7};
constexpr const char* Note = "user.kyvo.note";
// A file of the saver's with a named user's entry: the group class bits that stat shows are
// the mask (rw-), the owning group itself may only read.
constexpr const char* NamedUser = "u::rw-,u:4242:rw-,g::r--,m::rw-,o::---";

// Each case: the saver's folder c with c/T.KYV, given an access list or attributes by set-up,
// saved by the saver; the list, the attributes and the mode after the save are as before.
TEST(SaveAccess, AccessListsAndAttributesStay) {
  const struct {
    const char* what;
    const char* acl;   // nullptr: none
    const char* note;  // the user.* attribute, nullptr: none
    bool cannotCopy;   // setting an attribute on a new file fails: the save goes in place
  } cases[] = {
      {"named user", NamedUser, nullptr, false},
      {"user attribute", nullptr, "the hero's walk", false},
      {"both", NamedUser, "the hero's walk", false},
      {"attribute that cannot be copied", nullptr, "the hero's walk", true},
      {"access list that cannot be copied", NamedUser, nullptr, true},
  };
  for (const auto& c : cases) {
    test::TempDir d;
    chmod(d.path.c_str(), 0755);
    mkdir("c", 0755);
    d.Write("c/T.KYV", Old);
    chmod("c/T.KYV", 0640);
    if (c.acl && !SetAcl("c/T.KYV", c.acl)) GTEST_SKIP() << "no access lists here";
    if (c.note && setxattr("c/T.KYV", Note, c.note, strlen(c.note), 0) != 0)
      GTEST_SKIP() << "no user attributes here";
    if (Root()) {
      ASSERT_EQ(chown("c", Saver(), Saver()), 0);
      ASSERT_EQ(chown("c/T.KYV", Saver(), Saver()), 0);
    }
    const std::string acl = Acl("c/T.KYV");
    const Stat before("c/T.KYV");
    std::optional<FailCall> fail;
    if (c.cannotCopy) fail.emplace("fsetxattr", 1, EPERM, d.File("c"));
    EXPECT_EQ(SaveAs(Saver(), d.File("c/T.KYV"), New), "") << c.what;
    EXPECT_EQ(d.Read("c/T.KYV"), New) << c.what;
    EXPECT_EQ(Acl("c/T.KYV"), acl) << c.what;
    EXPECT_EQ(Attr("c/T.KYV", Note), c.note ? c.note : "") << c.what;
    EXPECT_EQ(Stat("c/T.KYV").st.st_mode, before.st.st_mode) << c.what;
    EXPECT_EQ(Stat("c/T.KYV").st.st_ino == before.st.st_ino, c.cannotCopy) << c.what;
    EXPECT_TRUE(Temps(d.File("c")).empty()) << c.what;
    EXPECT_TRUE(Copies(d.File("c")).empty()) << c.what;
  }
}

// A new file in a folder with a default access list gets what a plain create would give it,
// and so it does under a umask without one.
TEST(SaveAccess, ANewFileIsMadeAsAPlainCreateWouldMakeIt) {
  for (const char* inherited : {"u::rwx,u:4242:rw-,g::r-x,m::rwx,o::r-x", ""}) {
    test::TempDir d;
    if (*inherited && !SetAcl(d.path.string(), inherited, ACL_TYPE_DEFAULT))
      GTEST_SKIP() << "no access lists here";
    const mode_t mask = umask(027);
    close(open("PLAIN", O_WRONLY | O_CREAT, 0666));
    const bool saved = WriteFileSafely("N.KYV", New).ok();
    umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Acl("N.KYV"), Acl("PLAIN")) << inherited;
    EXPECT_EQ(Stat("N.KYV").st.st_mode, Stat("PLAIN").st.st_mode) << inherited;
  }
}

}  // namespace
}  // namespace kyvo
