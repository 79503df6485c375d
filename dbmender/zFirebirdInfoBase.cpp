/*
 * Opens a temporary connection through the Qt SQL driver, borrows its native handle and asks the
 * Firebird client for page size, connected users and server version in one call. The answer is a
 * byte buffer of tagged items, which InterpretarInfoBase walks without needing a connection. The
 * small helpers decode little-endian numbers, length-prefixed texts and the client's error vector.
 * Failures on the way to the answer leave as EzErro.
 */
#include "dbmender/zFirebirdInfoBase.h"

#include "dbmender/zConexaoTemporaria.h"

#include "platform/zCodificacao.h"
#include "shared/zExcecao.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <ibase.h>

namespace {

// Inteiro "vax" (little-endian) de até 4 bytes.
int64_t inteiroVax(const QByteArray &_ABuf, qsizetype _APos, int _ATamanho)
{
    // Bytes 00 20 give 0x20 << 8 = 8192. The cast to unsigned char keeps bytes from 0x80 up from
    // being sign-extended over the higher bits. The caller must ensure that the whole range lies
    // inside the buffer.
    int64_t v = 0;
    for (int i = 0; i < _ATamanho && i < 8; ++i)
        v |= static_cast<int64_t>(static_cast<unsigned char>(_ABuf.at(_APos + i))) << (8 * i);
    return v;
}

// Textos do formato: quantidade, e cada um com um byte de tamanho.
QStringList listaTextos(const QByteArray &_ADados)
{
    QStringList r;
    if (_ADados.isEmpty())
        return r;
    const int quantidade = static_cast<unsigned char>(_ADados.at(0));
    qsizetype p = 1;
    for (int i = 0; i < quantidade && p < _ADados.size(); ++i) {
        const int n = static_cast<unsigned char>(_ADados.at(p));
        // A length that runs past the end stops the loop, and the texts already read are kept.
        if (p + 1 + n > _ADados.size())
            break;
        r << zCodificacao::DecodificarTexto(_ADados.mid(p + 1, n));
        p += 1 + n;
    }
    return r;
}

QString mensagemStatus(const ISC_STATUS *_AStatus)
{
    QString r;
    const ISC_STATUS *v = _AStatus;
    char buf[1024];
    // fb_interpret advances v by one message per call and returns 0 at the end, so messages are
    // joined one per line.
    while (fb_interpret(buf, sizeof buf, &v) > 0) {
        if (!r.isEmpty())
            r += QLatin1Char('\n');
        r += zCodificacao::DecodificarTexto(QByteArray(buf));
    }
    return r;
}

} // namespace

QString NomeBaseConexao(const QString &_AServidor, const QString &_APorta, const QString &_AArquivo)
{
    QString r = _AServidor;
    if (!_APorta.isEmpty())
        r += QLatin1Char('/') + _APorta;
    if (!r.isEmpty())
        r += QLatin1Char(':');
    return r + _AArquivo;
}

TzInfoBase InterpretarInfoBase(const QByteArray &_AResposta, bool *_ATruncada)
{
    TzInfoBase r;
    QString versaoIsc;
    bool truncada = false;
    qsizetype p = 0;
    while (p < _AResposta.size()) {
        const auto item = static_cast<unsigned char>(_AResposta.at(p));
        if (item == isc_info_end)
            break;
        if (item == isc_info_truncated) {
            truncada = true;
            break;
        }
        if (p + 3 > _AResposta.size())
            break;
        // Each item is one tag byte, two length bytes and n data bytes. With p = 0 and n = 2, the
        // data starts at 3 and the next tag is at 5.
        const auto n = static_cast<qsizetype>(inteiroVax(_AResposta, p + 1, 2));
        if (p + 3 + n > _AResposta.size()) {
            truncada = true;
            break;
        }
        const QByteArray dados = _AResposta.mid(p + 3, n);
        switch (item) {
        case isc_info_page_size:
            r.PageSize = static_cast<int>(inteiroVax(dados, 0, static_cast<int>(qMin<qsizetype>(n, 4))));
            break;
        case isc_info_user_names:
            if (!dados.isEmpty()) {
                // This item repeats, once for each connection, so names are appended. mid()
                // shortens the text if t exceeds the data.
                const int t = static_cast<unsigned char>(dados.at(0));
                r.Usuarios << zCodificacao::DecodificarTexto(dados.mid(1, t));
            }
            break;
        case isc_info_firebird_version: {
            const QStringList v = listaTextos(dados);
            if (!v.isEmpty())
                r.Versao = v.constFirst();
            break;
        }
        case isc_info_isc_version: {
            const QStringList v = listaTextos(dados);
            if (!v.isEmpty())
                versaoIsc = v.constFirst();
            break;
        }
        default:
            break;
        }
        p += 3 + n;
    }
    // Decided after the loop, so the order in which the two version items arrive does not matter.
    if (r.Versao.isEmpty())
        r.Versao = versaoIsc;
    if (_ATruncada)
        *_ATruncada = truncada;
    return r;
}

TzInfoBase LerInfoBaseFirebird(const QString &_ABase, const QString &_AUsuario, const QString &_ASenha)
{
    ConexaoTemporaria c;
    c.Abrir(_ABase, _AUsuario, _ASenha);
    QSqlDatabase &db = c.Base();

    // O driver guarda o isc_db_handle (um "uint" no amd64) no handle nativo.
    const QVariant h = db.driver()->handle();
    // The exact type must match, because the next statement reads the variant's raw memory as an
    // isc_db_handle.
    if (!h.isValid() || h.metaType() != QMetaType::fromType<isc_db_handle>())
        throw EzErro(QStringLiteral("O driver QIBASE não expôs a conexão nativa."));
    // Only the handle value is copied: the connection still belongs to c, which must stay open
    // until isc_database_info returns.
    isc_db_handle base = *static_cast<const isc_db_handle *>(h.constData());

    const char itens[] = {isc_info_page_size, isc_info_user_names, isc_info_firebird_version, isc_info_isc_version,
                          isc_info_end};
    // O tamanho do buffer é um short na API.
    QByteArray resposta(32767, '\0');
    ISC_STATUS_ARRAY status{};
    if (isc_database_info(status, &base, static_cast<short>(sizeof itens), itens, static_cast<short>(resposta.size()),
                          resposta.data()))
        throw EzErro(mensagemStatus(status));
    return InterpretarInfoBase(resposta);
}
