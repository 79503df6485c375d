/*
 * Gives gbak a private place to write and moves the results to their final names afterwards. The
 * constructor prepares the folder and clears old results, gbak writes to FArquivo, and Concluir
 * publishes the report and, on success, the backup. For the service manager, AbrirAoServidor
 * grants access before the run and FecharAoServidor withdraws it. The free functions write and
 * read the report text.
 */
#include "backup/firebird/zSaidaGbak.h"

#include "platform/zArquivoSeguro.h"
#include "platform/zCodificacao.h"
#include "platform/zErroSistema.h"
#include "shared/zExcecao.h"
#include "shared/zUtilTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ExtensaoRelatorio = QStringLiteral(".log");
constexpr qint64 BytesFimRelatorio = 16 * 1024;

zPastaPrivada::TzPastaTemporaria PastaDeTrabalho(const QString &_AFinal)
{
    try {
        return zPastaPrivada::TzPastaTemporaria(QFileInfo(_AFinal).path());
    } catch (const EzFalhaArquivo &e) {
        throw EzErro(e.Mensagem());
    }
}

void PorNoLugar(const QString &_AFeito, const QString &_AFinal)
{
    try {
        zArquivoSeguro::PorNoLugar(_AFeito, _AFinal, zArquivoSeguro::TzAcesso::Privado);
    } catch (const EzFalhaArquivo &e) {
        throw EzErro(e.Mensagem());
    }
}

} // namespace

// The members depend on their declaration order, since FArquivo is built from the folder FTrabalho
// has just made. The old files are removed in the body, so a failure to create the folder throws
// while they are still there.
TzSaidaGbak::TzSaidaGbak(const QString &_AFinal)
    : FFinal(_AFinal),
      FTrabalho(PastaDeTrabalho(_AFinal)),
      FArquivo(FTrabalho.Caminho() + QFileInfo(_AFinal).fileName())
{
    QFile::remove(FFinal);
    QFile::remove(FFinal + ExtensaoRelatorio);
}

bool TzSaidaGbak::AbrirAoServidor()
{
    const QString firebird = QFileInfo(FFinal).path();
    if (!FAcessos.Iniciar(QFileInfo(firebird).path()))
        return false;
    // O_EXCL makes the call fail if the name already exists, so the file is certain to be created
    // here and owned by this user.
    const int fd =
        ::open(QFile::encodeName(FArquivo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    // Passar pelas duas pastas, escrever no arquivo: nem listar, nem criar outro.
    if (FAcessos.Conceder(firebird, 1, true) && FAcessos.Conceder(FTrabalho.Caminho(), 1)
        && FAcessos.Conceder(FArquivo, 6))
        return true;
    // Undoes a partial grant and removes the empty file, so that the usual gbak run starts as if
    // this had not been tried.
    FAcessos.Desfazer();
    QFile::remove(FArquivo);
    return false;
}

void TzSaidaGbak::FecharAoServidor()
{
    if (!FAcessos.Desfazer())
        throw EzErro(QStringLiteral("Não foi possível tirar do servidor Firebird o acesso a ") + FArquivo
                     + QStringLiteral(": ") + TextoErroSistema(errno));
}

bool TzSaidaGbak::DescartarSeVazio()
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(FArquivo).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
        return false;
    return QFile::remove(FArquivo);
}

void TzSaidaGbak::GravarRelatorio(const QString &_ASaida)
{
    GravarRelatorioGbak(FArquivo + ExtensaoRelatorio, _ASaida);
}

void GravarRelatorioGbak(const QString &_AArquivo, const QString &_ASaida)
{
    QByteArray texto;
    for (const QString &l : LinhasDoTexto(_ASaida))
        if (const QString a = AparaBrancosDireita(l); !a.isEmpty())
            texto += a.toUtf8() + '\n';
    try {
        zArquivoSeguro::GravarNovo(_AArquivo, texto, zArquivoSeguro::TzAcesso::Privado);
    } catch (const EzFalhaArquivo &e) {
        throw EzErro(e.Mensagem());
    }
}

void TzSaidaGbak::Concluir(bool _ABackupFeito)
{
    // The report goes first, so a failed backup still leaves its explanation. If this move throws,
    // the backup is not published either.
    if (QFileInfo::exists(FArquivo + ExtensaoRelatorio))
        PorNoLugar(FArquivo + ExtensaoRelatorio, FFinal + ExtensaoRelatorio);
    if (_ABackupFeito)
        PorNoLugar(FArquivo, FFinal);
}

// nullopt means unreadable, while an empty string means an empty report; Restaurar relies on the
// difference for the backup's report.
std::optional<QString> LerRelatorioGbak(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return zCodificacao::DecodificarTexto(f.readAll());
}

QString FimRelatorioGbak(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // For a file of 20000 bytes this starts at 3616, leaving the last 16384. A shorter file is
    // read from 0 and keeps its first line.
    const qint64 inicio = qMax<qint64>(0, f.size() - BytesFimRelatorio);
    f.seek(inicio);
    QByteArray b = f.readAll();
    // Without a newline indexOf gives -1, so zero bytes are removed and the long line is kept.
    if (inicio > 0)
        b.remove(0, b.indexOf('\n') + 1);
    return zCodificacao::DecodificarTexto(b);
}
