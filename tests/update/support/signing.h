#pragma once
// A publisher key made for one test run, to sign the setup programs it serves.
#include <QByteArray>
#include <QString>

#include <memory>

class TestSigner {
public:
    TestSigner();
    ~TestSigner();
    QString publicKeyPem() const { return publicPem_; }
    QByteArray sign(const QByteArray& bytes) const;

private:
    struct Key;
    std::unique_ptr<Key> key_;
    QString publicPem_;
};
