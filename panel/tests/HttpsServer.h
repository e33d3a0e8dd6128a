/*
 * Makes short-lived certificates with openssl and serves one fixed body over TLS from a python3
 * child process. A test first makes a Certificate, whose two files stay in its temporary folder,
 * then gives it to HttpsServer with the path of a body file. The constructor blocks until the
 * child reports its port, so ask Running before using Url.
 */
#pragma once

#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace paneltest {

/// A self-signed certificate for a name, made with openssl: `subjectAltName` as openssl writes it
/// ("IP:127.0.0.1", "DNS:elsewhere.example").
struct Certificate
{
    std::string certFile;
    std::string keyFile;

    // The shell prints "made" only when openssl exits with zero, so that word alone tells success.
    // The name and altName go into the command unquoted and must hold no spaces or shell
    // characters.
    static bool Make(const testsupport::TempFolder& folder, const std::string& name, const std::string& altName,
                     Certificate& made)
    {
        made.certFile = folder / (name + ".crt");
        made.keyFile = folder / (name + ".key");
        const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                    " -subj /CN=" + name + " -addext subjectAltName=" + altName + " -keyout '" +
                                    made.keyFile + "' -out '" + made.certFile + "' >/dev/null 2>&1 && echo made";
        return testsupport::CommandOutput(command) == "made";
    }
};

/**
 * python3's http.server wrapped in TLS on a free loopback port, answering every GET with one body, for as long as
 * the object lives. A handshake the client refuses ends only that connection.
 */
class HttpsServer
{
public:
    HttpsServer(const Certificate& certificate, const std::string& bodyFile)
    {
        static const char* script = R"(
import http.server, ssl, sys
body = open(sys.argv[3], 'rb').read()
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";
        m_process.start("python3", {"-c", script, QString::fromStdString(certificate.certFile),
                                    QString::fromStdString(certificate.keyFile), QString::fromStdString(bodyFile)});
        // The script prints its port after the socket is bound and listening, so a request may
        // follow at once. If python3 is missing or the script ends early, m_port stays 0.
        if (m_process.waitForStarted(120000) && m_process.waitForReadyRead(120000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~HttpsServer()
    {
        // The script serves forever, so it has to be killed; the wait lets it end before m_process
        // is destroyed.
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    bool Running() const { return m_port > 0; }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/check/"; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace paneltest
