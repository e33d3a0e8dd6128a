/*
 * Downloads over libcurl into a file or a string, and keeps the one HTTP service the program
 * shares. Both download methods prepare a `BodySink` and pass it to `Transfer`, which has libcurl
 * call `BodySink::Write` for each piece of the body and then turns the outcome into a
 * `DownloadResult`. By then the sink may hold part of a body or a server's error page, so the
 * callers discard its content unless the result is ok. `Http` and `InstallHttpService` both work
 * on the pointer held in `Slot`.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Returns the pointer itself by reference so that `InstallHttpService` can exchange it; the
// default service is made on first use.
std::unique_ptr<HttpService>& Slot()
{
    static std::unique_ptr<HttpService> service = std::make_unique<CurlHttpService>();
    return service;
}

void InitialiseCurl()
{
    // Threads that start their first transfers together wait here until the one initialisation is
    // done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

/// Where the body goes while it comes in (a file, or else a text), and how much of it the caller allows.
struct CurlHttpService::BodySink
{
    std::FILE* file = nullptr;
    std::string* text = nullptr;
    std::int64_t written = 0;
    std::int64_t maxBytes = 0;
    bool tooLarge = false;

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* sink = static_cast<BodySink*>(user);
        const std::size_t bytes = size * count;
        // Checked before anything is stored, so the sink never holds more than the bound: with 900
        // of 1000 bytes written, a piece of 200 is refused whole.
        if (sink->maxBytes > 0 && sink->written + static_cast<std::int64_t>(bytes) > sink->maxBytes)
        {
            sink->tooLarge = true;
            return 0; // ends the transfer with CURLE_WRITE_ERROR
        }
        sink->written += static_cast<std::int64_t>(bytes);
        if (sink->text)
        {
            sink->text->append(data, bytes);
            return bytes;
        }
        // A short write, as on a full disk, returns fewer bytes than were offered, and libcurl
        // then ends the transfer with an error.
        return std::fwrite(data, 1, bytes, sink->file);
    }
};

CurlHttpService::CurlHttpService(Timeouts timeouts) : m_timeouts(timeouts)
{
}

CurlHttpService::CurlHttpService(Timeouts timeouts, std::string caFile)
    : m_timeouts(timeouts), m_caFile(std::move(caFile))
{
}

DownloadResult CurlHttpService::Transfer(const std::string& url, BodySink& sink)
{
    InitialiseCurl();
    DownloadResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    // Stands as the result when no handle could be made, so that case ends in the error branch
    // below too.
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    char message[CURL_ERROR_SIZE] = {};
    if (curl)
    {
        CURL* handle = curl.get();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, BodySink::Write);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_caFile.empty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, m_caFile.c_str());
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeouts.connect.count()));
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeouts.transfer.count()));
        // A stall: less than one byte a second for the stall time.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // libcurl counts this in whole seconds and takes 0 as no stall check: 30000 ms gives 30,
        // and 500 ms would give 0 and is raised to 1.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(std::max<std::int64_t>(1, m_timeouts.stall.count() / 1000)));
        // Lets libcurl refuse a body whose announced length is too large; the count in
        // `BodySink::Write` still covers one sent without a length.
        if (sink.maxBytes > 0)
            curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.maxBytes));
        code = curl_easy_perform(handle);
        // A 404 counts as a completed transfer for libcurl, so the status has to be judged
        // separately below.
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    }
    // Comes first because a body refused by the sink also shows up as a plain write error, whose
    // text would hide the real reason.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        result.error = "Odpověď serveru je větší než " + std::to_string(sink.maxBytes) + " bajtů";
    else if (code != CURLE_OK)
        result.error = message[0] ? message : curl_easy_strerror(code);
    else if (status >= 400)
        result.error = "Server odpověděl stavem " + std::to_string(status);
    else
        result.ok = true;
    return result;
}

DownloadResult CurlHttpService::DownloadToFile(const std::string& url, const std::string& file, std::int64_t maxBytes)
{
    DownloadResult result;
    // Lies in the target's folder, so the later rename stays within one file system.
    const std::string partial = file + ".part";
    BodySink sink;
    sink.maxBytes = maxBytes;
    sink.file = std::fopen(partial.c_str(), "wb");
    if (!sink.file)
    {
        result.error = "Soubor " + partial + " nelze vytvořit";
        return result;
    }
    result = Transfer(url, sink);
    // Closing writes out what is still buffered, so a full disk may show only here; an ok transfer
    // alone does not prove the file complete.
    const bool closed = std::fclose(sink.file) == 0;
    std::error_code ignored;
    if (result.ok && !closed)
    {
        result.ok = false;
        result.error = "Soubor " + partial + " nelze zapsat";
    }
    else if (result.ok)
    {
        std::filesystem::rename(partial, file, ignored);
        result.ok = !ignored;
        if (!result.ok)
            result.error = "Soubor " + file + " nelze zapsat: " + ignored.message();
    }
    if (!result.ok)
    {
        // An older file at the target goes as well, so after a failed transfer no stale copy can
        // be taken for the new one.
        std::filesystem::remove(partial, ignored);
        std::filesystem::remove(file, ignored);
    }
    return result;
}

DownloadResult CurlHttpService::DownloadToMemory(const std::string& url, std::string& body, std::int64_t maxBytes)
{
    body.clear();
    BodySink sink;
    sink.maxBytes = maxBytes;
    sink.text = &body;
    DownloadResult result = Transfer(url, sink);
    if (!result.ok)
        body.clear();
    return result;
}

HttpService& Http()
{
    return *Slot();
}

std::unique_ptr<HttpService> InstallHttpService(std::unique_ptr<HttpService> service)
{
    // Keeps the slot from ever being empty, which `Http` relies on when it dereferences it.
    if (!service)
        service = std::make_unique<CurlHttpService>();
    // After the swap `service` holds the previous one. References obtained earlier from `Http`
    // point to it and end when the caller lets the returned pointer go.
    std::swap(service, Slot());
    return service;
}

// Meant for a single value, not a whole URL, whose "/" and "?" would be encoded too. "%" is itself
// encoded, so a second pass turns "%20" into "%2520".
std::string PercentEncode(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Read as unsigned so that bytes from 0x80 up give valid digit indexes: "á" in UTF-8 is C3 A1
    // and becomes "%C3%A1".
    for (unsigned char c : text)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~')
            encoded += static_cast<char>(c);
        else
        {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

} // namespace platform
