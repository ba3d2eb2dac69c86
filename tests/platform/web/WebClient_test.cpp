/*
 * Runs the web client against a small HTTP server on the local machine and checks status, error,
 * text and picture for good and bad answers. Requests do their work off the calling thread and
 * post results to the main-thread queue; a request shows them only once the queue is drained, so
 * the tests drain it themselves, mostly through pump_until_done. The client, its limits and the
 * queue are shared by the process, so the fixture drains the queue around each test and resets the
 * limits afterwards. Each test has its own server, built from routes().
 */
#include "platform/web/WebClient.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "support/LocalHttpServer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <cstdint>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::WebClient;
using platform::WebRequest;
using testsupport::Canned;
using testsupport::http_response;
using testsupport::LocalHttpServer;
using testsupport::redirect_to;

namespace {

using Clock = std::chrono::steady_clock;

// ---- fixtures ---------------------------------------------------------------------------------

// 3x2 so a width/height mix-up shows; every pixel differs, one is half transparent.
const std::vector<unsigned char> kPixels = {
    255, 0,   0,   255, /**/ 0, 255, 0, 255, /**/ 0,  0,  255, 255,
    255, 255, 255, 128, /**/ 0, 0,   0, 255, /**/ 10, 20, 30,  40,
};
constexpr int kPictureWidth = 3, kPictureHeight = 2;

std::string encode_png(int width, int height, const std::vector<unsigned char>& rgba) {
    std::string png;
    // The encoder may hand over the file in pieces, so the callback appends. The context is the
    // png string, 4 is the number of channels and width * 4 the bytes in a row.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

// A valid 1x1 PNG whose header claims 5000x5000: readable dimensions, far past the pixel budget.
std::string png_claiming_huge_size() {
    std::string png = encode_png(1, 1, {1, 2, 3, 4});
    const unsigned char big[4] = {0x00, 0x00, 0x13, 0x88};  // 5000, big-endian
    // A PNG starts with an 8 byte signature, then the header chunk: 4 bytes of length, 4 of type,
    // the width at 16 and the height at 20.
    png.replace(16, 4, reinterpret_cast<const char*>(big), 4);
    png.replace(20, 4, reinterpret_cast<const char*>(big), 4);
    // The header chunk's CRC (over its type and data, bytes 12..28) must match for a decoder
    // that checks it.
    std::uint32_t crc = 0xffffffffu;
    // The range is 4 type bytes and 13 data bytes, 17 in all, and stops before 29, where the
    // stored CRC begins.
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    // PNG stores the CRC with its high byte first, so the shifts go 24, 16, 8, 0.
    for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
    return png;
}

const std::string kHello = "Moo! The herd is home.\n";

std::map<std::string, Canned> routes() {
    // 2000 bytes lets a test set the size limit below the body (1000) or exactly at it (2000).
    const std::string big(2000, 'x');
    return {
        {"/hello", {http_response(200, "OK", kHello, "Content-Type: text/plain\r\n")}},
        {"/picture",
         {http_response(200, "OK", encode_png(kPictureWidth, kPictureHeight, kPixels),
                        "Content-Type: image/png\r\n")}},
        {"/missing", {http_response(404, "Not Found", "no such page")}},
        {"/big", {http_response(200, "OK", big)}},
        {"/big-unsized", {http_response(200, "OK", big, "", /*with_length=*/false)}},
        {"/slow", {http_response(200, "OK", "late"), 3000ms}},
        {"/garbage",
         {http_response(200, "OK", "GIF? PNG? neither, just cows", "Content-Type: image/png\r\n")}},
        {"/huge-picture", {http_response(200, "OK", png_claiming_huge_size())}},
        {"/redirect", {redirect_to("/hello")}},
        {"/loop", {redirect_to("/loop")}},
        {"/to-file", {redirect_to("file:///etc/hostname")}},
    };
}

// A port with nothing listening: bound for a moment to get a free number, then released.
int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address asks for port 0, so the system picks a free port; getsockname then
    // reports which one, in network byte order.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Plays the engine's frame loop: drains the main-thread queue until the request is done.
bool pump_until_done(const WebRequest& request, std::chrono::milliseconds limit = 10s) {
    // Waiting without the drain would run into the limit, because done() turns true only while the
    // queue is drained.
    return testsupport::wait_until([&] { return request.done(); },
                                   [] { engine::MainThreadQueue::instance().drain(); }, limit);
}

bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
    // Unlike pump_until_done this does not drain, so posted results stay in the queue and can be
    // counted.
    return testsupport::wait_until(condition, limit);
}

class WebClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A proxy from the environment must not sit between the client and the local server.
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
    }
    void SetUp() override {
        ASSERT_NE(server_.port(), 0) << "the local server did not start";
        engine::MainThreadQueue::instance().drain();
    }
    void TearDown() override {
        WebClient::instance().set_limits(WebClient::kDefaultMaxBytes, WebClient::kDefaultTimeoutSeconds);
        engine::MainThreadQueue::instance().drain();
    }

    LocalHttpServer server_{routes()};
};

// ---- tests -------------------------------------------------------------------------------------

struct Case {
    const char* name;
    bool picture;
    std::string url;
    std::size_t max_bytes;
    double timeout_seconds;
    // The status of the last answer received: 0 when there was none, as for a timeout or a refused
    // scheme, and 302 when following a redirect fails.
    long status;
    std::string error;  // empty: the request must be ok
    // True where only the start of the message is checked, as for "network error: ", whose
    // remainder is left open.
    bool error_is_prefix;
    std::string text;  // expected body of a text request
};

TEST_F(WebClientTest, OutcomesOfTextAndPictureRequests) {
    const std::size_t kBig = WebClient::kDefaultMaxBytes;
    const double kLong = WebClient::kDefaultTimeoutSeconds;
    const Case cases[] = {
        {"text ok", false, server_.url("/hello"), kBig, kLong, 200, "", false, kHello},
        {"redirect followed", false, server_.url("/redirect"), kBig, kLong, 200, "", false, kHello},
        {"not found keeps body", false, server_.url("/missing"), kBig, kLong, 404, "http 404", false,
         "no such page"},
        {"picture not found", true, server_.url("/missing"), kBig, kLong, 404, "http 404", false, ""},
        {"too large by length", false, server_.url("/big"), 1000, kLong, 200, "too large", false, ""},
        {"too large unsized", false, server_.url("/big-unsized"), 1000, kLong, 200, "too large", false, ""},
        {"exactly at limit", false, server_.url("/big"), 2000, kLong, 200, "", false, std::string(2000, 'x')},
        {"timed out", false, server_.url("/slow"), kBig, 0.3, 0, "timed out", false, ""},
        {"garbage picture", true, server_.url("/garbage"), kBig, kLong, 200, "not a picture", false, ""},
        {"picture past pixel budget", true, server_.url("/huge-picture"), kBig, kLong, 200, "too large",
         false, ""},
        {"redirect loop", false, server_.url("/loop"), kBig, kLong, 302, "network error: ", true, ""},
        {"redirect to file", false, server_.url("/to-file"), kBig, kLong, 302, "network error: ", true, ""},
        {"refused scheme", false, "ftp://127.0.0.1/hello", kBig, kLong, 0,
         "unsupported address: ftp://127.0.0.1/hello", false, ""},
        {"refused scheme picture", true, "file:///etc/hostname", kBig, kLong, 0,
         "unsupported address: file:///etc/hostname", false, ""},
        {"connection refused", false, "http://127.0.0.1:" + std::to_string(closed_port()) + "/hello", kBig,
         kLong, 0, "network error: ", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are set before the request is made, since get_text and get_picture take only
        // the address.
        WebClient::instance().set_limits(c.max_bytes, c.timeout_seconds);
        const auto start = Clock::now();
        auto request =
            c.picture ? WebClient::instance().get_picture(c.url) : WebClient::instance().get_text(c.url);
        ASSERT_TRUE(pump_until_done(*request));
        // The slow route answers after 3 s, so finishing within 2 s shows that the 0.3 s timeout
        // cut it short.
        EXPECT_LT(Clock::now() - start, 2s);
        EXPECT_EQ(request->url(), c.url);
        EXPECT_EQ(request->status(), c.status);
        EXPECT_EQ(request->ok(), c.error.empty());
        if (c.error_is_prefix) {
            EXPECT_EQ(request->error().rfind(c.error, 0), 0u) << request->error();
        } else {
            EXPECT_EQ(request->error(), c.error);
        }
        // A text request keeps the body of a 404, but gives no text when the body is too large or
        // the request timed out.
        if (!c.picture) {
            EXPECT_EQ(request->text(), c.text);
        }
        if (!request->ok()) {
            EXPECT_TRUE(request->picture().rgba.empty());
        }
    }
}

TEST_F(WebClientTest, PictureIsDecodedToRgba) {
    auto request = WebClient::instance().get_picture(server_.url("/picture"));
    ASSERT_TRUE(pump_until_done(*request));
    ASSERT_TRUE(request->ok()) << request->error();
    EXPECT_EQ(request->picture().width, kPictureWidth);
    EXPECT_EQ(request->picture().height, kPictureHeight);
    // An exact match also shows that alpha is kept and colours are not scaled by it: the half
    // transparent white pixel stays 255, 255, 255, 128.
    EXPECT_EQ(request->picture().rgba, kPixels);
    EXPECT_TRUE(request->text().empty());
}

// done() and every other field change only inside a drain on the calling thread, even once the
// worker has finished; a refused address is no exception.
TEST_F(WebClientTest, ResultsArriveOnlyDuringADrain) {
    auto& queue = engine::MainThreadQueue::instance();
    auto fetched = WebClient::instance().get_text(server_.url("/hello"));
    // This address is refused without a transfer, yet its result still goes through the queue,
    // which is why two entries are expected below.
    auto refused = WebClient::instance().get_text("gopher://127.0.0.1/");
    ASSERT_TRUE(wait_for([&] { return server_.hits("/hello") == 1; }));
    ASSERT_TRUE(wait_for([&] { return queue.size() == 2; }));  // both results posted, none applied
    EXPECT_FALSE(fetched->done());
    EXPECT_TRUE(fetched->text().empty());
    EXPECT_EQ(fetched->status(), 0);
    EXPECT_FALSE(refused->done());
    EXPECT_TRUE(refused->error().empty());
    queue.drain();
    EXPECT_TRUE(refused->done());
    EXPECT_TRUE(fetched->done());
    EXPECT_EQ(fetched->text(), kHello);
}

// Transfers run side by side: a stalled server holds up only its own request. Shutdown cancels
// what is still running without waiting for it, and the client works again afterwards.
TEST_F(WebClientTest, SlowRequestBlocksNothingAndShutdownCancelsIt) {
    auto slow = WebClient::instance().get_text(server_.url("/slow"));
    // The server must have the request in hand first, or the slow transfer might not be running
    // yet when the fast one starts.
    ASSERT_TRUE(wait_for([&] { return server_.hits("/slow") == 1; }));
    auto fast = WebClient::instance().get_text(server_.url("/hello"));
    // 1.5 s is half the slow route's delay, so a client that ran requests one after the other
    // would fail here.
    ASSERT_TRUE(pump_until_done(*fast, 1500ms));
    EXPECT_TRUE(fast->ok());
    EXPECT_FALSE(slow->done());

    const auto start = Clock::now();
    WebClient::instance().shutdown();
    EXPECT_LT(Clock::now() - start, 1s);
    // Cancellation is delivered through the queue too, so slow needs a drain before done() is
    // true.
    ASSERT_TRUE(pump_until_done(*slow, 100ms));
    EXPECT_FALSE(slow->ok());
    EXPECT_EQ(slow->error(), "cancelled");
    EXPECT_TRUE(
        engine::Console::instance().contains("web: GET " + server_.url("/slow") + " failed: cancelled"));

    // No restart call is needed after shutdown(): the next request is enough to get the client
    // working.
    auto again = WebClient::instance().get_text(server_.url("/hello"));
    ASSERT_TRUE(pump_until_done(*again));
    EXPECT_TRUE(again->ok()) << again->error();
    EXPECT_EQ(again->text(), kHello);
}

}  // namespace
