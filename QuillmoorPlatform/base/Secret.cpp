/*
 * Fills buffers that wipe themselves; fromText() goes through take(), so its UTF-8 copy is zeroed.
 */
#include "QuillmoorPlatform/base/Secret.h"

namespace qm {

Secret Secret::zeros(qsizetype size)
{
    Secret secret;
    secret.resize(size);
    return secret;
}

Secret Secret::fromText(const QString& text)
{
    return take(text.toUtf8());
}

Secret Secret::take(QByteArray&& bytes)
{
    Secret secret(bytes);
    explicit_bzero(bytes.data(), bytes.size());
    return secret;
}

Secret Secret::terminated() const
{
    Secret copy = *this;
    // The NUL counts in size(): three bytes become four.
    copy.m_bytes.push_back('\0');
    return copy;
}

} // namespace qm
