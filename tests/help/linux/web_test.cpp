#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "help/linux/qt_network_transfer.h"
#include "help/linux/xdg_open_launcher.h"
#include "help/transfer_cases.h"

namespace melodane::on_linux {
namespace {

TEST(QtNetworkTransfer, GivesTheBodyOfASuccessOnlyWithinTheLimitAndOverVerifiedHttps) {
  if (const char* ca = std::getenv("MELODANE_TEST_CA")) setenv("SSL_CERT_FILE", ca, 1);
  static int argc = 1;
  static char* argv[] = {const_cast<char*>("melodane_tests"), nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);  // for the event loops
  QtNetworkTransfer transfer;
  testing::ExpectTransferRules(transfer);
}

TEST(HttpsProxyFor, TakesHttpsProxyExceptForTheLoopbackAndTheHostsNoProxyNames) {
  using P = QNetworkProxy;
  const P direct(P::NoProxy), lan(P::HttpProxy, "proxy.lan", 3128);
  const struct {
    const char *host, *https_proxy, *no_proxy;
    std::optional<P> proxy;
  } cases[] = {
      {"site.test", "", "", direct},
      {"site.test", "proxy.lan:3128", "", lan},
      {"site.test", "http://me:p%40ss@proxy.lan", "",
       P(P::HttpProxy, "proxy.lan", 1080, "me", "p@ss")},
      {"site.test", "socks5h://proxy.lan:9050", "", P(P::Socks5Proxy, "proxy.lan", 9050)},
      {"site.test", "https://proxy.lan", "", std::nullopt},
      {"WWW.Site.test", "proxy.lan:3128", "other.test, .site.test", direct},
      {"site.test", "proxy.lan:3128", "other.test *", direct},
      {"notsite.test", "proxy.lan:3128", "site.test", lan},
      {"127.0.0.1", "proxy.lan:3128", "", direct},
      {"localhost", "proxy.lan:3128", "", direct},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HttpsProxyFor(c.host, c.https_proxy, c.no_proxy), c.proxy)
        << c.host << " " << c.https_proxy;
  }
}

TEST(XdgOpenLauncher, HandsTheAddressAsItIsToTheHandler) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("melodane-url-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto handler = folder / "handler", log = folder / "log";
  std::ofstream(handler) << "#!/usr/bin/python3\nimport sys\nopen('" << log.string()
                         << "', 'a').write(repr(sys.argv[1:]) + '\\n')\n";
  chmod(handler.c_str(), 0700);
  setenv("MELODANE_URL_HANDLER", handler.c_str(), 1);
  // Blanks and a shell's signs reach the handler as they are: no shell comes between.
  XdgOpenLauncher().OpenWebAddress("https://a.test/x y;$(z)&q=1");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {}) ==
               "['https://a.test/x y;$(z)&q=1']\n";
      },
      5000));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace melodane::on_linux
