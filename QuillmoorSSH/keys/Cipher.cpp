#include "QuillmoorSSH/keys/Cipher.h"

#include "QuillmoorSSH/keys/OpenSSL.h"

#include <openssl/evp.h>

#include <utility>

namespace qm {
namespace {

using openssl::bytes;
using openssl::require;

} // namespace

class Cipher::Operation {
public:
    enum Direction { decrypting = 0, encrypting = 1 };

    Operation(const Cipher& cipher, Direction direction)
    {
        const EVP_CIPHER* algorithm = EVP_get_cipherbyname(cipher.name);
        require(m_context && algorithm && cipher.key.size() == EVP_CIPHER_get_key_length(algorithm) &&
                cipher.iv.size() == EVP_CIPHER_get_iv_length(algorithm));
        require(EVP_CipherInit_ex(m_context.get(), algorithm, nullptr, bytes(cipher.key.data()),
                                  bytes(cipher.iv.data()), direction) == 1);
        EVP_CIPHER_CTX_set_padding(m_context.get(), 0);
        if (tagSize() > 0)
            process(cipher.associatedData, nullptr);
    }

    qsizetype tagSize() const
    {
        return EVP_CIPHER_CTX_get_mode(m_context.get()) == EVP_CIPH_GCM_MODE ? Cipher::gcmTagSize : 0;
    }

    void process(QByteArrayView input, char* output)
    {
        if (input.isEmpty())
            return;
        int written = 0;
        require(std::in_range<int>(input.size()));
        require(EVP_CipherUpdate(m_context.get(), bytes(output), &written, bytes(input.data()), int(input.size())) ==
                1);
    }

    bool finish()
    {
        unsigned char unused[EVP_MAX_BLOCK_LENGTH];
        int written = 0;
        return EVP_CipherFinal_ex(m_context.get(), unused, &written) == 1;
    }

    void getTag(char* tag) { exchangeTag(EVP_CTRL_AEAD_GET_TAG, tag); }
    void expectTag(QByteArray tag) { exchangeTag(EVP_CTRL_AEAD_SET_TAG, tag.data()); }

private:
    void exchangeTag(int request, char* tag)
    {
        if (tagSize() > 0)
            require(EVP_CIPHER_CTX_ctrl(m_context.get(), request, Cipher::gcmTagSize, tag) == 1);
    }

    openssl::Handle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> m_context{EVP_CIPHER_CTX_new()};
};

QByteArray Cipher::encrypt(QByteArrayView plaintext) const
{
    Operation operation(*this, Operation::encrypting);
    QByteArray message(plaintext.size() + operation.tagSize(), Qt::Uninitialized);
    operation.process(plaintext, message.data());
    require(operation.finish());
    operation.getTag(message.data() + plaintext.size());
    return message;
}

Cipher::Decryption::Decryption(const Cipher& cipher)
    : m_operation(std::make_unique<Operation>(cipher, Operation::decrypting))
{
}

Cipher::Decryption::~Decryption() = default;

void Cipher::Decryption::update(QByteArrayView piece, char* output)
{
    m_operation->process(piece, output);
}

bool Cipher::Decryption::finish(QByteArrayView tag)
{
    if (tag.size() != m_operation->tagSize())
        return false;
    m_operation->expectTag(tag.toByteArray());
    return m_operation->finish();
}

std::optional<Secret> Cipher::decrypt(QByteArrayView message) const
{
    Operation operation(*this, Operation::decrypting);
    const qsizetype size = message.size() - operation.tagSize();
    if (size < 0)
        return std::nullopt;
    Secret plaintext = Secret::zeros(size);
    operation.process(message.first(size), plaintext.data());
    operation.expectTag(message.sliced(size).toByteArray());
    if (!operation.finish())
        return std::nullopt;
    return plaintext;
}

} // namespace qm
