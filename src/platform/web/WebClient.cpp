/*
 * Fetches text and pictures over HTTP(S) in the background and completes each request on the main
 * thread. A request starts as a job in a mutex-guarded queue; the worker thread moves it into a
 * libcurl multi handle and drives all running transfers in one loop. A finished text transfer goes
 * straight to the main-thread queue, while a downloaded picture first passes through a second
 * thread that decodes it. Failures and cancellations take that same last step, so a request
 * changes state in one place. Both threads start on demand, and shutdown stops the worker before
 * the decoder because the worker feeds it.
 */
#include "platform/web/WebClient.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/picture/Picture.h"

#include "platform/web/Curl.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

// Upper bound on one wait in the worker loop. New jobs and shutdown cut it short through
// curl_multi_wakeup, so it does not delay them.
constexpr long kIdlePollMs = 1000;

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool is_fetchable(std::string_view url) {
    return starts_with_ignoring_case(url, "http://") || starts_with_ignoring_case(url, "https://");
}

// Rounds up so that a tiny positive time-out does not become 0, which libcurl reads as "no limit":
// 0.0001 s is 0.1 ms and yields 1. Values too big for a long are clamped first, because converting
// them would be undefined.
long to_milliseconds(double seconds) {
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= static_cast<double>(LONG_MAX) ? LONG_MAX : static_cast<long>(ms);
}

}  // namespace

// What the worker hands back; applied to the request on the main thread.
struct WebResult {
    std::string error;
    long status = 0;
    std::string text;
    Picture picture;
};

struct WebJob;

// Pictures waiting to be decoded and the thread that decodes them, apart from the transfers: a
// slow decode holds up no other request, and shutdown cancels the decode in progress.
struct Decoder {
    // A downloaded picture on its way to the decoder: `body` holds the bytes as received, and
    // `result` already carries the HTTP status.
    struct Item {
        std::shared_ptr<WebRequest> request;
        WebResult result;
        std::string body;
    };
    std::mutex mutex;  // guards queue, stopping and thread
    std::condition_variable wake;
    std::deque<Item> queue;
    bool stopping = false;
    // Atomic because the decode reads it without holding `mutex`, while stop_and_join sets it from
    // another thread.
    std::atomic<bool> cancel{false};
    std::thread thread;

    bool start();  // caller holds no lock
    void post(Item item);
    void stop_and_join();
    void run();
};

// One transfer, owned by the worker from the moment it is queued.
struct WebJob {
    std::shared_ptr<WebRequest> request;
    std::string url;
    bool picture = false;
    std::size_t max_bytes = 0;
    long timeout_ms = 0;

    // Set by Impl::add once the worker takes the job; it points into the Impl, which outlives the
    // worker.
    Decoder* decoder = nullptr;
    CURL* easy = nullptr;
    std::string body;
    // Tells a transfer that on_body aborted for size from other write errors, which carry the same
    // curl code.
    bool too_large = false;
    char curl_error[CURL_ERROR_SIZE] = {};

    WebJob() = default;
    // libcurl keeps pointers to this object and to its error buffer, so a job must stay at one
    // address; it is passed around by unique_ptr.
    WebJob(const WebJob&) = delete;
    WebJob& operator=(const WebJob&) = delete;
    ~WebJob() {
        // A handle that was added to the multi handle must be removed from it before the job is
        // destroyed; the worker does so on both the finish and the stop path.
        if (easy) curl_easy_cleanup(easy);
    }

    // Posts the result to the main thread; the request changes only there.
    static void deliver(std::shared_ptr<WebRequest> request, WebResult result) {
        // The callback shares ownership of the request, so the result has somewhere to go even if
        // the game has dropped its pointer.
        engine::MainThreadQueue::instance().post(
            [request = std::move(request), result = std::move(result)]() mutable {
                request->error_ = std::move(result.error);
                request->status_ = result.status;
                request->text_ = std::move(result.text);
                request->picture_ = std::move(result.picture);
                request->done_ = true;
                if (!request->error_.empty())
                    engine::log_error("web: GET " + request->url_ + " failed: " + request->error_);
            });
    }

    // Completes the request without a status or body. It moves `request` out, so a job can be
    // failed or finished once, not both.
    void fail(std::string error) {
        WebResult result;
        result.error = std::move(error);
        deliver(std::move(request), std::move(result));
    }

    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
        auto* job = static_cast<WebJob*>(self);
        const std::size_t n = size * count;
        // Compares with the room left instead of adding sizes, which could overflow. The body
        // never exceeds max_bytes, so the subtraction cannot wrap. With a limit of 10 and 8 bytes
        // stored, a chunk of 2 fits and a chunk of 3 aborts.
        if (n > job->max_bytes - job->body.size()) {
            job->too_large = true;
            return 0;  // aborts the transfer with CURLE_WRITE_ERROR
        }
        job->body.append(data, n);
        return n;
    }

    // Prepares the easy handle; false (with the request failed) when libcurl refuses.
    bool prepare() {
        easy = curl_easy_init();
        if (!easy) {
            fail("network error: cannot create a transfer");
            return false;
        }
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curl_error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebJob::on_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // Keeps libcurl from using signals for time-outs, which does not work well in a program
        // with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // is_fetchable sees just the first address; this holds redirect targets to the same two
        // schemes.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(WebClient::kMaxRedirects));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
        // Lets libcurl give up early when the server announces a larger size; on_body enforces the
        // limit when no size is announced.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // the size limit applies after decoding
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "HerdHauler");
        return true;
    }

    // Turns a finished transfer into its result and delivers it.
    void finish(CURLcode code) {
        WebResult result;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        // Size is tested first because an abort from on_body arrives as CURLE_WRITE_ERROR and
        // would otherwise be reported as a network error. The HTTP status counts only after a
        // complete transfer: CURLE_OK with 404 gives "http 404".
        if (too_large || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = "too large";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            result.error = "timed out";
        } else if (code != CURLE_OK) {
            result.error =
                std::string("network error: ") + (curl_error[0] ? curl_error : curl_easy_strerror(code));
        } else if (result.status < 200 || result.status > 299) {
            result.error = "http " + std::to_string(result.status);
        }
        // Only a picture that arrived without error is worth decoding; a failed one is delivered
        // below with its error and no text.
        if (picture && result.error.empty() && decoder) {
            decoder->post({std::move(request), std::move(result), std::move(body)});
            return;
        }
        if (!picture) result.text = std::move(body);
        deliver(std::move(request), std::move(result));
    }
};

// Does nothing when the thread already runs. Both flags are reset before the thread is created, as
// a previous stop leaves them set and the new thread would exit at once.
bool Decoder::start() {
    std::lock_guard lock(mutex);
    if (thread.joinable()) return true;
    stopping = false;
    cancel = false;
    try {
        thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void Decoder::post(Item item) {
    {
        std::lock_guard lock(mutex);
        // Checked under the lock that run() holds while emptying the queue, so no item can slip in
        // after that and leave its request waiting forever.
        if (!stopping) {
            queue.push_back(std::move(item));
            wake.notify_one();
            return;
        }
    }
    item.result.error = "cancelled";
    WebJob::deliver(std::move(item.request), std::move(item.result));
}

void Decoder::run() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Stopping wins over queued work: the remaining items are completed as cancelled
            // instead of being decoded.
            if (stopping) {
                for (Item& left : queue) {
                    left.result.error = "cancelled";
                    WebJob::deliver(std::move(left.request), std::move(left.result));
                }
                queue.clear();
                return;
            }
            item = std::move(queue.front());
            queue.pop_front();
        }
        // Runs without the mutex, so the worker can post more pictures and stop_and_join can set
        // `cancel` during a long decode. The error overwritten here was empty, since finish()
        // posts only successful downloads.
        item.result.error =
            decode_picture(item.body, item.result.picture, WebClient::kMaxPicturePixels, &cancel);
        WebJob::deliver(std::move(item.request), std::move(item.result));
    }
}

void Decoder::stop_and_join() {
    {
        std::lock_guard lock(mutex);
        if (!thread.joinable()) return;
        stopping = true;
        cancel = true;
        wake.notify_one();
    }
    // Joined with the mutex released, because run() needs it to notice `stopping`.
    thread.join();
    std::lock_guard lock(mutex);
    thread = std::thread();
}

struct WebClient::Impl {
    std::mutex lifecycle;  // serialises shutdown() and the destructor
    std::mutex mutex;      // guards everything below
    std::deque<std::unique_ptr<WebJob>> queued;
    bool stopping = false;
    // Created and destroyed under `mutex`, but driven by the worker without it. That works because
    // cleanup waits until the worker has been joined; other threads may only call
    // curl_multi_wakeup on it.
    CURLM* multi = nullptr;
    // Stays set across shutdown and restart, so global setup is not repeated and the destructor
    // knows whether to undo it.
    bool curl_ready = false;  // libcurl loaded and set up
    std::thread worker;
    std::size_t max_bytes = kDefaultMaxBytes;
    double timeout_seconds = kDefaultTimeoutSeconds;
    Decoder decoder;

    // Starts the worker unless it runs or is being stopped. Caller holds `mutex`.
    bool ensure_started() {
        // During a stop this reports success on purpose: the job is queued and stop_and_join
        // cancels it. Once joined, the worker is no longer joinable, so without the `stopping`
        // test a request arriving at that moment would start a new worker on a multi handle about
        // to be cleaned up.
        if (worker.joinable() || stopping) return true;
        if (!multi) {
            // libcurl is loaded with the first download.
            std::string error;
            if (!curl::load(error)) {
                engine::log_error("web: " + error);
                return false;
            }
            if (!curl_ready) curl_ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
            multi = curl_multi_init();
        }
        if (!multi || !decoder.start()) return false;
        try {
            worker = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void enqueue(std::unique_ptr<WebJob> job) {
        std::lock_guard lock(mutex);
        if (!ensure_started()) {
            job->fail("network error: cannot start the web worker");
            return;
        }
        queued.push_back(std::move(job));
        // Called under the mutex so that stop_and_join cannot clean up the handle in between.
        if (multi) curl_multi_wakeup(multi);
    }

    void run() {
        std::unordered_map<CURL*, std::unique_ptr<WebJob>> active;
        for (;;) {
            std::deque<std::unique_ptr<WebJob>> incoming;
            bool stop = false;
            {
                std::lock_guard lock(mutex);
                // Takes the whole queue in one swap, so callers of get_text and get_picture do not
                // wait for the lock during network work.
                incoming.swap(queued);
                stop = stopping;
            }
            if (stop) {
                for (auto& job : incoming) job->fail("cancelled");
                for (auto& [easy, job] : active) {
                    // Detached before `active` goes out of scope and destroys the jobs along with
                    // their handles.
                    curl_multi_remove_handle(multi, easy);
                    job->fail("cancelled");
                }
                return;
            }
            for (auto& job : incoming) add(std::move(job), active);
            int running = 0;
            curl_multi_perform(multi, &running);
            collect_finished(active);
            // A wakeup sent before this call still makes it return at once, so a job queued since
            // the swap above is not left waiting for the full interval.
            curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
        }
    }

    // On failure the job has already reported its error and is destroyed on return; only started
    // transfers enter `active`, keyed by their handle.
    void add(std::unique_ptr<WebJob> job, std::unordered_map<CURL*, std::unique_ptr<WebJob>>& active) {
        job->decoder = &decoder;
        if (!job->prepare()) return;
        if (curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
            job->fail("network error: cannot start the transfer");
            return;
        }
        CURL* easy = job->easy;
        active.emplace(easy, std::move(job));
    }

    void collect_finished(std::unordered_map<CURL*, std::unique_ptr<WebJob>>& active) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
            curl_multi_remove_handle(multi, easy);
            auto it = active.find(easy);
            if (it == active.end()) continue;
            it->second->finish(code);
            // Destroys the job and its easy handle, which is why the handle was removed from the
            // multi handle first.
            active.erase(it);
        }
    }

    void stop_and_join() {
        std::lock_guard life(lifecycle);
        {
            std::lock_guard lock(mutex);
            if (!worker.joinable()) return;
            stopping = true;
            curl_multi_wakeup(multi);
        }
        // The mutex is free here, because the worker must lock it to see `stopping`. `lifecycle`
        // stays held, so a second caller waits and then finds no worker to join.
        worker.join();
        decoder.stop_and_join();  // after the worker, which hands it pictures
        std::lock_guard lock(mutex);
        for (auto& job : queued) job->fail("cancelled");  // queued while the worker was stopping
        queued.clear();
        curl_multi_cleanup(multi);
        multi = nullptr;
        worker = std::thread();
        stopping = false;
    }
};

WebClient& WebClient::instance() {
    static WebClient client;
    return client;
}

WebClient::WebClient() : impl_(std::make_unique<Impl>()) {
    // Constructed first, so destroyed after this client: shutdown at exit still has them.
    engine::MainThreadQueue::instance();
    engine::Console::instance();
}

WebClient::~WebClient() {
    impl_->stop_and_join();
    // Must follow stop_and_join, which releases the transfers and the multi handle.
    if (impl_->curl_ready) curl_global_cleanup();
}

std::shared_ptr<WebRequest> WebClient::get_text(std::string url) {
    return start(std::move(url), false);
}

std::shared_ptr<WebRequest> WebClient::get_picture(std::string url) {
    return start(std::move(url), true);
}

void WebClient::set_limits(std::size_t max_bytes, double timeout_seconds) {
    std::lock_guard lock(impl_->mutex);
    impl_->max_bytes = max_bytes == 0 ? kDefaultMaxBytes : max_bytes;
    // A NaN time-out fails this comparison too and gets the default. Jobs already created keep the
    // limits they copied.
    impl_->timeout_seconds = timeout_seconds > 0 ? timeout_seconds : kDefaultTimeoutSeconds;
}

void WebClient::shutdown() {
    impl_->stop_and_join();
}

std::shared_ptr<WebRequest> WebClient::start(std::string url, bool picture) {
    ++requests_made_;
    // Built with `new` because the constructor is private and make_shared cannot reach it. The
    // address is copied, as the job still needs it.
    std::shared_ptr<WebRequest> request(new WebRequest(url));
    auto job = std::make_unique<WebJob>();
    job->request = request;
    job->picture = picture;
    if (!is_fetchable(url)) {
        // Even this immediate failure goes through the main-thread queue, so the caller gets back
        // a request that is not yet done.
        job->fail("unsupported address: " + url);
        return request;
    }
    job->url = std::move(url);
    {
        // This scope must end before enqueue, which locks the same non-recursive mutex.
        std::lock_guard lock(impl_->mutex);
        job->max_bytes = impl_->max_bytes;
        job->timeout_ms = to_milliseconds(impl_->timeout_seconds);
    }
    impl_->enqueue(std::move(job));
    return request;
}

}  // namespace platform
