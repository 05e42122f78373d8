#pragma once
// A certificate authority made at run time, with one server certificate for
// 127.0.0.1 and localhost that it signed, written as PEM files into a folder.
#include <string>

class TestCertificates {
public:
    // Writes "<name>-ca.pem", "<name>-server.pem" and "<name>-server-key.pem"
    // into folder. Throws std::runtime_error when OpenSSL fails.
    TestCertificates(const std::string& folder, const std::string& name = "test");

    const std::string& CaFile() const { return m_caFile; }
    const std::string& ServerCertFile() const { return m_certFile; }
    const std::string& ServerKeyFile() const { return m_keyFile; }

private:
    std::string m_caFile;
    std::string m_certFile;
    std::string m_keyFile;
};
