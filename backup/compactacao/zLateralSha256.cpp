/*
 * Hashes the pieces of a compressed file and compares the result with the .sha256 text beside it.
 * ConferirSha256 finds the line naming the file before it calls Sha256DasPecas, so a missing or
 * useless sidecar costs no hashing. An exception from an unreadable piece ends up as text in Erro.
 */
#include "backup/compactacao/zLateralSha256.h"

#include "backup/execucao/zSha256Arquivo.h"
#include "platform/zExcecao.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QString Sha256DasPecas(const QStringList &_APecas)
{
    TzSha256 sha;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (const QString &p : _APecas) {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            throw EzErro(QStringLiteral("Não foi possível ler ") + p + QStringLiteral(": ") + f.errorString());
        qint64 n;
        while ((n = f.read(buffer.data(), buffer.size())) > 0)
            sha.Somar(buffer.constData(), size_t(n));
        if (n < 0)
            throw EzErro(QStringLiteral("Não foi possível ler ") + p + QStringLiteral(": ") + f.errorString());
    }
    return sha.Concluir();
}

TzConferenciaSha256 ConferirSha256(const QString &_AArquivo, const QStringList &_APecas)
{
    TzConferenciaSha256 c;
    QFile lateral(_AArquivo + QStringLiteral(".sha256"));
    if (!lateral.exists())
        return c;
    c.Existe = true;
    if (!lateral.open(QIODevice::ReadOnly)) {
        c.Erro = QStringLiteral("não se lê: ") + lateral.errorString();
        return c;
    }
    // Group 1 is the 64 hex digits and group 2 the name; between them come a space and then a
    // second space or the asterisk of sha256sum's binary mode.
    static const QRegularExpression linha(QStringLiteral("^([0-9a-fA-F]{64}) [ *](.+)$"));
    const QString nome = QFileInfo(_AArquivo).fileName();
    for (const QByteArray &l : lateral.read(64 * 1024).split('\n')) {
        const auto m = linha.match(QString::fromUtf8(l).trimmed());
        // Comparing bare file names accepts a line that carries a folder, and the first match
        // wins.
        if (m.hasMatch() && QFileInfo(m.captured(2)).fileName() == nome) {
            c.Esperado = m.captured(1).toLower();
            break;
        }
    }
    if (c.Esperado.isEmpty()) {
        c.Erro = QStringLiteral("não traz o hash de ") + nome;
        return c;
    }
    try {
        c.Calculado = Sha256DasPecas(_APecas);
    } catch (const std::exception &e) {
        c.Erro = MensagemDaExcecao(e);
    }
    return c;
}
