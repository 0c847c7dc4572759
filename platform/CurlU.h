#pragma once
// What the clients over libcurl share.

#include <curl/curl.h>

// curl_global_init is not thread-safe; the first client does it once.
inline bool CurlReady()
{
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}
