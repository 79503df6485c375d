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

// Descritor sem seguir link; -1 em erro.
int Abrir(const QString &_ACaminho, int _AFlags, mode_t _AModo = 0)
{
    return ::open(QFile::encodeName(_ACaminho).constData(), _AFlags | O_NOFOLLOW | O_CLOEXEC, _AModo);
}

// Passagem (x) ou escrita e leitura (rw) ao servidor em _ACaminho; nada quando não dá.
// _ALimpar: a pasta é do programa, e uma ACL ali só pode ser sobra de uma execução cortada.
std::unique_ptr<zAcessoServidor::TzEntradaAcl> Conceder(const QString &_ACaminho, int _AFlags, uid_t _AUsuario,
                                                        int _APermissoes, bool _ALimpar = false)
{
    const int fd = Abrir(_ACaminho, _AFlags);
    if (fd < 0)
        return {};
    if (_ALimpar && !zAcessoServidor::RemoverAcl(fd, 0700)) {
        ::close(fd);
        return {};
    }
    auto e = std::make_unique<zAcessoServidor::TzEntradaAcl>();
    const bool ok = e->Conceder(fd, _AUsuario, _APermissoes);
    ::close(fd);
    return ok ? std::move(e) : nullptr;
}

} // namespace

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
    const std::optional<zAcessoServidor::TzUsuarioServidor> servidor = zAcessoServidor::UsuarioServidorFirebird();
    const QString firebird = QFileInfo(FFinal).path();
    if (!servidor || !zAcessoServidor::Atravessavel(QFileInfo(firebird).path(), *servidor))
        return false;
    const int fd = Abrir(FArquivo, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    // Quem já é o servidor não precisa de nada.
    if (servidor->Uid == ::geteuid())
        return true;
    FAcessos[0] = Conceder(firebird, O_RDONLY | O_DIRECTORY, servidor->Uid, 1, true);
    FAcessos[1] = FAcessos[0] ? Conceder(FTrabalho.Caminho(), O_RDONLY | O_DIRECTORY, servidor->Uid, 1) : nullptr;
    FAcessos[2] = FAcessos[1] ? Conceder(FArquivo, O_RDWR, servidor->Uid, 6) : nullptr;
    if (FAcessos[2])
        return true;
    FecharAoServidor();
    QFile::remove(FArquivo);
    return false;
}

void TzSaidaGbak::FecharAoServidor()
{
    bool ok = true;
    for (int i = 2; i >= 0; --i)
        if (FAcessos[i]) {
            ok = FAcessos[i]->Desfazer() && ok;
            FAcessos[i].reset();
        }
    if (!ok)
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
    // Como o -y: uma linha por mensagem, sem o branco que o serviço deixa no fim.
    QByteArray texto;
    for (const QString &l : LinhasDoTexto(_ASaida))
        if (const QString a = AparaBrancosDireita(l); !a.isEmpty())
            texto += a.toUtf8() + '\n';
    try {
        zArquivoSeguro::GravarNovo(FArquivo + ExtensaoRelatorio, texto, zArquivoSeguro::TzAcesso::Privado);
    } catch (const EzFalhaArquivo &e) {
        throw EzErro(e.Mensagem());
    }
}

void TzSaidaGbak::Concluir(bool _ABackupFeito)
{
    if (QFileInfo::exists(FArquivo + ExtensaoRelatorio))
        PorNoLugar(FArquivo + ExtensaoRelatorio, FFinal + ExtensaoRelatorio);
    if (_ABackupFeito)
        PorNoLugar(FArquivo, FFinal);
}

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
    const qint64 inicio = qMax<qint64>(0, f.size() - BytesFimRelatorio);
    f.seek(inicio);
    QByteArray b = f.readAll();
    if (inicio > 0)
        b.remove(0, b.indexOf('\n') + 1);
    return zCodificacao::DecodificarTexto(b);
}
