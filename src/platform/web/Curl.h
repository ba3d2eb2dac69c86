#pragma once
// libcurl, loaded when the first download starts: a run that downloads nothing never maps it
// nor the TLS, LDAP and Kerberos libraries it brings. Include this in place of <curl/curl.h>;
// the curl_ calls below then go through the loaded library.

#include <curl/curl.h>

#include <string>

namespace platform::curl {

// clang-format off
#define HH_CURL_FUNCTIONS(X) \
    X(easy_cleanup) X(easy_getinfo) X(easy_init) X(easy_setopt) X(easy_strerror) X(global_cleanup) \
    X(global_init) X(multi_add_handle) X(multi_cleanup) X(multi_info_read) X(multi_init) \
    X(multi_perform) X(multi_poll) X(multi_remove_handle) X(multi_wakeup)
// clang-format on

struct Api {
#define HH_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    HH_CURL_FUNCTIONS(HH_CURL_POINTER)
#undef HH_CURL_POINTER
};

// Loads the library once; false with `error` saying why when it (or one of its functions) is
// missing. Every call below needs a load that succeeded.
bool load(std::string& error);
const Api& api();

}  // namespace platform::curl

// curl.h makes these two macros that check for three arguments.
#undef curl_easy_getinfo
#undef curl_easy_setopt
#define curl_easy_cleanup ::platform::curl::api().easy_cleanup
#define curl_easy_getinfo ::platform::curl::api().easy_getinfo
#define curl_easy_init ::platform::curl::api().easy_init
#define curl_easy_setopt ::platform::curl::api().easy_setopt
#define curl_easy_strerror ::platform::curl::api().easy_strerror
#define curl_global_cleanup ::platform::curl::api().global_cleanup
#define curl_global_init ::platform::curl::api().global_init
#define curl_multi_add_handle ::platform::curl::api().multi_add_handle
#define curl_multi_cleanup ::platform::curl::api().multi_cleanup
#define curl_multi_info_read ::platform::curl::api().multi_info_read
#define curl_multi_init ::platform::curl::api().multi_init
#define curl_multi_perform ::platform::curl::api().multi_perform
#define curl_multi_poll ::platform::curl::api().multi_poll
#define curl_multi_remove_handle ::platform::curl::api().multi_remove_handle
#define curl_multi_wakeup ::platform::curl::api().multi_wakeup
