#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

/// How a download ended: `ok`, or the reason it failed (in the transfer library's or the server's words).
struct DownloadResult
{
    bool ok = false;
    std::string error;
};

/**
 * Downloads over HTTP and HTTPS. A download goes into a file that is replaced only by a complete body: a failed
 * download (no connection, a timeout, a status of 400 or more, a body larger than the caller allows) leaves no
 * file behind at the target's name.
 */
class HttpService
{
public:
    virtual ~HttpService() = default;

    /// GET `url` into `file`; the body may have at most `maxBytes` bytes (0: no bound).
    virtual DownloadResult DownloadToFile(const std::string& url, const std::string& file, std::int64_t maxBytes) = 0;
    /// GET `url` into `body`, which holds the whole body after a download that succeeded and is empty after one
    /// that failed; the body may have at most `maxBytes` bytes (0: no bound). Nothing touches the disk.
    virtual DownloadResult DownloadToMemory(const std::string& url, std::string& body, std::int64_t maxBytes) = 0;
};

/**
 * The service on libcurl: certificates and host names of HTTPS servers are checked, a connection must come up
 * within the connect timeout, and a transfer that stalls (no byte for the stall timeout) or runs past the whole
 * transfer timeout fails. Redirections are followed (at most 5, HTTP and HTTPS only).
 */
class CurlHttpService : public HttpService
{
public:
    struct Timeouts
    {
        std::chrono::milliseconds connect{15000};
        std::chrono::milliseconds stall{30000};
        std::chrono::milliseconds transfer{300000};
    };

    CurlHttpService() : CurlHttpService(Timeouts{}) {}
    explicit CurlHttpService(Timeouts timeouts);
    /// `caFile` names a file of trusted certificates (PEM) used in place of the system's store; empty: the store.
    CurlHttpService(Timeouts timeouts, std::string caFile);

    DownloadResult DownloadToFile(const std::string& url, const std::string& file, std::int64_t maxBytes) override;
    DownloadResult DownloadToMemory(const std::string& url, std::string& body, std::int64_t maxBytes) override;

private:
    struct BodySink;
    DownloadResult Transfer(const std::string& url, BodySink& sink);

    Timeouts m_timeouts;
    std::string m_caFile;
};

/// The HTTP service in use: the libcurl one until another is installed.
HttpService& Http();
/// Installs an HTTP service and returns the previous one (so a test can put it back); null restores the libcurl
/// one with its default timeouts.
std::unique_ptr<HttpService> InstallHttpService(std::unique_ptr<HttpService> service);

/// The text with every byte outside the unreserved characters (letters, digits, "-", ".", "_", "~") written as
/// "%XX": a value that can go into a URL's query as it is.
std::string PercentEncode(const std::string& text);

} // namespace platform
