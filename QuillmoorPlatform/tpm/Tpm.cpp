#include "QuillmoorPlatform/tpm/Tpm.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorPlatform/tpm/TpmLibrary.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace qm {
namespace {

constexpr const char* tctiVariable = "TPM2TOOLS_TCTI";
constexpr const char* kernelDevice = "/dev/tpmrm0";

struct EsysFree {
    void operator()(void* memory) const { TpmLibrary::get().Esys_Free(memory); }
};
template <typename T>
using Reply = std::unique_ptr<T, EsysFree>;

TpmError failure(const QString& reason)
{
    return {TpmError::Kind::Failed, Tr::tr("TPM: %1").arg(reason)};
}

TpmError invalidKey()
{
    return {TpmError::Kind::InvalidKey,
            Tr::tr("Der gespeicherte Geräteschlüssel ist beschädigt oder gehört zu einem anderen TPM.")};
}

void check(TSS2_RC code)
{
    if (code != TSS2_RC_SUCCESS)
        throw failure(QString::fromUtf8(TpmLibrary::get().Tss2_RC_Decode(code)));
}

/// Whether the TPM itself found fault with a parameter, as opposed to its own state or the way to it.
bool blamesParameter(TSS2_RC code)
{
    return (code & TSS2_RC_LAYER_MASK) == TSS2_TPM_RC_LAYER && (code & TPM2_RC_FMT1) && (code & TPM2_RC_P);
}

/// Always names one TCTI: given no name, the loader would try a simulator's TCP port, where anyone may listen.
QByteArray tctiConfiguration()
{
    const QByteArray chosen = qgetenv(tctiVariable);
    if (chosen.startsWith(':'))
        throw failure(Tr::tr("%1 nennt keine Schnittstelle.").arg(tctiVariable));
    if (!chosen.isEmpty())
        return chosen;
    if (access(kernelDevice, R_OK | W_OK) != 0)
        throw failure(Tr::tr("Kein Zugriff auf %1. Gehört dein Konto zur Gruppe „tss“?").arg(kernelDevice));
    return QByteArray("device:") + kernelDevice;
}

TPM2B_PUBLIC p256Template(TPMA_OBJECT use)
{
    TPM2B_PUBLIC key{};
    key.publicArea.type = TPM2_ALG_ECC;
    key.publicArea.nameAlg = TPM2_ALG_SHA256;
    key.publicArea.objectAttributes = use | TPMA_OBJECT_FIXEDTPM | TPMA_OBJECT_FIXEDPARENT |
                                      TPMA_OBJECT_SENSITIVEDATAORIGIN | TPMA_OBJECT_USERWITHAUTH | TPMA_OBJECT_NODA;
    TPMS_ECC_PARMS& parameters = key.publicArea.parameters.eccDetail;
    parameters.symmetric.algorithm = TPM2_ALG_NULL;
    parameters.scheme.scheme = TPM2_ALG_NULL;
    parameters.curveID = TPM2_ECC_NIST_P256;
    parameters.kdf.scheme = TPM2_ALG_NULL;
    return key;
}

/// The TPM derives the parent anew from its seed and this template: any change here invalidates every stored key.
TPM2B_PUBLIC parentTemplate()
{
    TPM2B_PUBLIC parent = p256Template(TPMA_OBJECT_RESTRICTED | TPMA_OBJECT_DECRYPT);
    parent.publicArea.parameters.eccDetail.symmetric = {TPM2_ALG_AES, {.aes = 128}, {.aes = TPM2_ALG_CFB}};
    return parent;
}

QByteArray bytesOf(const TPM2B_ECC_PARAMETER& number)
{
    return {reinterpret_cast<const char*>(number.buffer), number.size};
}

/// A key as it is kept outside the TPM: its public area, then its encrypted private area.
struct WrappedKey {
    TPM2B_PUBLIC publicPart{};
    TPM2B_PRIVATE privatePart{};

    static WrappedKey parse(QByteArrayView bytes)
    {
        WrappedKey key;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        const auto size = size_t(bytes.size());
        size_t offset = 0;
        if (TpmLibrary::get().Tss2_MU_TPM2B_PUBLIC_Unmarshal(data, size, &offset, &key.publicPart) != TSS2_RC_SUCCESS ||
            TpmLibrary::get().Tss2_MU_TPM2B_PRIVATE_Unmarshal(data, size, &offset, &key.privatePart) !=
                TSS2_RC_SUCCESS ||
            offset != size || key.publicPart.publicArea.type != TPM2_ALG_ECC)
            throw invalidKey();
        return key;
    }

    QByteArray serialized() const
    {
        uint8_t buffer[sizeof(WrappedKey)];
        size_t size = 0;
        check(TpmLibrary::get().Tss2_MU_TPM2B_PUBLIC_Marshal(&publicPart, buffer, sizeof buffer, &size));
        check(TpmLibrary::get().Tss2_MU_TPM2B_PRIVATE_Marshal(&privatePart, buffer, sizeof buffer, &size));
        return {reinterpret_cast<const char*>(buffer), qsizetype(size)};
    }
};

/// A connection to the TPM. It flushes every object that it loaded, for a TPM has room for only three.
class Session {
public:
    Session()
    {
        TSS2_TCTI_CONTEXT* tcti = nullptr;
        if (TpmLibrary::get().Tss2_TctiLdr_Initialize(tctiConfiguration().constData(), &tcti) != TSS2_RC_SUCCESS)
            throw failure(Tr::tr("Nicht erreichbar."));
        m_tcti.reset(tcti);
        check(TpmLibrary::get().Esys_Initialize(&m_esys, tcti, nullptr));
    }

    ~Session()
    {
        for (const ESYS_TR object : m_objects)
            TpmLibrary::get().Esys_FlushContext(m_esys, object);
        TpmLibrary::get().Esys_Finalize(&m_esys);
    }
    Q_DISABLE_COPY_MOVE(Session)

    WrappedKey create()
    {
        const TPM2B_PUBLIC wanted = p256Template(TPMA_OBJECT_SIGN_ENCRYPT);
        TPM2B_PRIVATE* privatePart = nullptr;
        TPM2B_PUBLIC* publicPart = nullptr;
        check(TpmLibrary::get().Esys_Create(m_esys, loadParent(), ESYS_TR_PASSWORD, ESYS_TR_NONE, ESYS_TR_NONE,
                                            &noPassword, &wanted, nullptr, &noRegisters, &privatePart, &publicPart,
                                            nullptr, nullptr, nullptr));
        return {*Reply<TPM2B_PUBLIC>(publicPart), *Reply<TPM2B_PRIVATE>(privatePart)};
    }

    ESYS_TR load(const WrappedKey& key)
    {
        ESYS_TR object = ESYS_TR_NONE;
        const TSS2_RC code = TpmLibrary::get().Esys_Load(m_esys, loadParent(), ESYS_TR_PASSWORD, ESYS_TR_NONE,
                                                         ESYS_TR_NONE, &key.privatePart, &key.publicPart, &object);
        if (blamesParameter(code))
            throw invalidKey();
        check(code);
        return m_objects.emplace_back(object);
    }

    Tpm::Signature sign(ESYS_TR key, QByteArrayView sha256)
    {
        if (sha256.size() != TPM2_SHA256_DIGEST_SIZE)
            throw std::invalid_argument("not a SHA-256 digest");
        TPM2B_DIGEST digest{.size = UINT16(sha256.size())};
        std::ranges::copy(sha256, digest.buffer);
        const TPMT_SIG_SCHEME scheme{TPM2_ALG_ECDSA, {.ecdsa = {TPM2_ALG_SHA256}}};
        const TPMT_TK_HASHCHECK noTicket{TPM2_ST_HASHCHECK, TPM2_RH_NULL, {}};
        TPMT_SIGNATURE* reply = nullptr;
        check(TpmLibrary::get().Esys_Sign(m_esys, key, ESYS_TR_PASSWORD, ESYS_TR_NONE, ESYS_TR_NONE, &digest, &scheme,
                                          &noTicket, &reply));
        const Reply<TPMT_SIGNATURE> signature(reply);
        return {bytesOf(signature->signature.ecdsa.signatureR), bytesOf(signature->signature.ecdsa.signatureS)};
    }

private:
    struct TctiFree {
        void operator()(TSS2_TCTI_CONTEXT* tcti) const { TpmLibrary::get().Tss2_TctiLdr_Finalize(&tcti); }
    };

    static constexpr TPM2B_SENSITIVE_CREATE noPassword{};
    static constexpr TPML_PCR_SELECTION noRegisters{};
    /// Without the kernel's resource manager, two sessions at once would run out of room.
    static inline std::mutex oneAtATime;

    ESYS_TR loadParent()
    {
        const TPM2B_PUBLIC wanted = parentTemplate();
        ESYS_TR parent = ESYS_TR_NONE;
        check(TpmLibrary::get().Esys_CreatePrimary(m_esys, ESYS_TR_RH_OWNER, ESYS_TR_PASSWORD, ESYS_TR_NONE,
                                                   ESYS_TR_NONE, &noPassword, &wanted, nullptr, &noRegisters, &parent,
                                                   nullptr, nullptr, nullptr, nullptr));
        return m_objects.emplace_back(parent);
    }

    std::lock_guard<std::mutex> m_turn{oneAtATime};
    std::unique_ptr<TSS2_TCTI_CONTEXT, TctiFree> m_tcti;
    ESYS_CONTEXT* m_esys = nullptr;
    std::vector<ESYS_TR> m_objects;
};

} // namespace

TpmError::TpmError(Kind kind, QString description) : Error(std::move(description)), m_kind(kind) {}

bool Tpm::isPresent()
{
    return !qEnvironmentVariableIsEmpty(tctiVariable) || access(kernelDevice, F_OK) == 0;
}

QByteArray Tpm::createKey()
{
    return Session().create().serialized();
}

Tpm::Point Tpm::publicPoint(QByteArrayView wrappedKey)
{
    const WrappedKey key = WrappedKey::parse(wrappedKey);
    Session().load(key);
    const TPMS_ECC_POINT& point = key.publicPart.publicArea.unique.ecc;
    return {bytesOf(point.x), bytesOf(point.y)};
}

Tpm::Signature Tpm::sign(QByteArrayView wrappedKey, QByteArrayView sha256Digest)
{
    Session session;
    const ESYS_TR key = session.load(WrappedKey::parse(wrappedKey));
    return session.sign(key, sha256Digest);
}

} // namespace qm
