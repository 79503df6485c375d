#include "backup/firebird/zTrocaBase.h"

#include "backup/firebird/zCabecalhoFirebird.h"
#include "backup/firebird/zRegistroBaseVelha.h"
#include "platform/zErroSistema.h"
#include "platform/zNomeTemporario.h"
#include "platform/zTravaArquivo.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString MotivoFalhaArquivo(int _AErro)
{
    if (_AErro == EBUSY)
        return QStringLiteral("o banco está em uso (conectado ao servidor).");
    return TextoErroWindows(_AErro);
}

[[noreturn]] void FalharMover(const QString &_ADe, const QString &_APara, int _AErro)
{
    throw EzErro(QStringLiteral("Não foi possível mover ") + _ADe + QStringLiteral(" para ") + _APara
                 + QStringLiteral(": ") + MotivoFalhaArquivo(_AErro));
}

bool ExisteArquivo(const QString &_AArquivo)
{
    const QFileInfo i(_AArquivo);
    return i.exists() || i.isSymLink();
}

// Um arquivo no nome velho que não é o guardado por uma execução não é do programa.
int ErroDaVelha(const QString &_AVelha)
{
    return ExisteArquivo(_AVelha) && !zRegistroBaseVelha::EhDoPrograma(_AVelha) ? EEXIST : 0;
}

// A antiga, agora no nome temporário, vai para o nome velho; a geração de antes sai.
void GuardarVelha(const QString &_AAntiga, const QString &_AVelha)
{
    if (ExisteArquivo(_AVelha)) {
        if (const int e = ErroDaVelha(_AVelha))
            FalharMover(_AAntiga, _AVelha, e);
        if (const int e = zTravaArquivo::TrocarArquivoLivre(_AAntiga, _AVelha))
            FalharMover(_AAntiga, _AVelha, e);
        // No nome temporário está agora a geração de antes.
        if (const int e = zTravaArquivo::ApagarArquivoLivre(_AAntiga))
            throw EzErro(QStringLiteral("Não foi possível apagar ") + _AAntiga + QStringLiteral(": ")
                         + MotivoFalhaArquivo(e));
    } else if (const int e = zTravaArquivo::MoverArquivoLivre(_AAntiga, _AVelha)) {
        FalharMover(_AAntiga, _AVelha, e);
    }
    zRegistroBaseVelha::Registrar(_AVelha);
}

QString Modo(mode_t _AModo) { return QStringLiteral("%1").arg(uint(_AModo & 07777), 4, 8, QLatin1Char('0')); }

} // namespace

void ConferirAntesDoRestore(const QString &_ABase, const QString &_AVelha)
{
    int e = 0;
    if (!QFileInfo::exists(_ABase))
        e = ENOENT;
    else if (QFileInfo(_ABase).absoluteFilePath() == QFileInfo(_AVelha).absoluteFilePath())
        e = EEXIST;
    else if (const int ev = ErroDaVelha(_AVelha))
        e = ev;
    else if (const zTravaArquivo::TzTravaExclusiva trava(_ABase); !trava.Obtida())
        e = trava.Erro();
    if (e != 0)
        FalharMover(_ABase, _AVelha, e);
}

QString NomeLivreAoLado(const QString &_ABase)
{
    const QFileInfo base(_ABase);
    for (;;) {
        const QString c = base.absolutePath() + QLatin1Char('/') + zNomeTemporario::NovoNome(base.fileName());
        if (!ExisteArquivo(c))
            return c;
    }
}

// O nome temporário diz a quem vier depois que é sobra; um que o servidor ainda tem aberto
// (outra execução restaurando agora) fica.
void RemoverRestoresInterrompidos(const QString &_ABase)
{
    const QFileInfo base(_ABase);
    const QString fim = QLatin1Char('-') + base.fileName();
    for (const QString &n : QDir(base.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (zNomeTemporario::EhTemporario(n) && n.endsWith(fim))
            zTravaArquivo::ApagarArquivoLivre(base.absolutePath() + QLatin1Char('/') + n);
    // A pasta privada do relatório (-y) de um restore morto é do usuário, não do servidor.
    zNomeTemporario::RemoverSobras(base.absolutePath());
}

void DescartarRestaurada(const QString &_ANova)
{
    if (!ExisteArquivo(_ANova))
        return;
    if (const int e = zTravaArquivo::ApagarArquivoLivre(_ANova))
        throw EzErro(QStringLiteral("Não foi possível apagar ") + _ANova + QStringLiteral(": ")
                     + MotivoFalhaArquivo(e));
}

QString CopiarDonoEModo(const QString &_ABase, const QString &_ANova)
{
    struct stat base
    {
    };
    if (::stat(QFile::encodeName(_ABase).constData(), &base) != 0)
        return QStringLiteral("Não foi possível ler o dono e o modo de ") + _ABase + QStringLiteral(": ")
               + TextoErroWindows(errno);
    // Pelo descritor, sem seguir link: o nome na pasta da base pode ter sido trocado.
    const int fd = ::open(QFile::encodeName(_ANova).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    struct stat nova
    {
    };
    int e = 0;
    if (fd < 0 || ::fstat(fd, &nova) != 0)
        e = errno;
    else if (!S_ISREG(nova.st_mode))
        e = EINVAL;
    else if ((nova.st_uid != base.st_uid || nova.st_gid != base.st_gid) && ::fchown(fd, base.st_uid, base.st_gid) != 0)
        e = errno;
    else if (::fchmod(fd, base.st_mode & 07777) != 0)
        e = errno;
    if (fd >= 0)
        ::close(fd);
    if (e == 0)
        return {};
    return QStringLiteral(
               "Não foi possível dar à base restaurada %1 o dono (%2), o grupo (%3) e o modo (%4) de %5: %6. "
               "A troca pede quem possa dar esse dono e esse grupo: o root, ou o dono da base quando o "
               "servidor cria os arquivos com o mesmo dono e grupo.")
        .arg(_ANova)
        .arg(base.st_uid)
        .arg(base.st_gid)
        .arg(Modo(base.st_mode), _ABase, TextoErroWindows(e));
}

QString TrocarPelaRestaurada(const QString &_ANova, const QString &_ABase, const QString &_AVelha,
                             quint64 _AUltimaConexao)
{
    if (const int e = ErroDaVelha(_AVelha))
        return QStringLiteral("Não foi possível mover ") + _ABase + QStringLiteral(" para ") + _AVelha
               + QStringLiteral(": ") + MotivoFalhaArquivo(e);
    {
        // Da conferência do cabeçalho até a troca a trava fica tomada: o servidor não abre a base.
        const zTravaArquivo::TzTravaExclusiva trava(_ABase);
        if (!trava.Obtida())
            return QStringLiteral("Não foi possível trocar ") + _ABase + QStringLiteral(": ")
                   + MotivoFalhaArquivo(trava.Erro());
        const std::optional<TzCabecalhoFirebird> cab = LerCabecalhoFirebird(trava.Descritor());
        if (!cab)
            return QStringLiteral("O cabeçalho de ") + _ABase
                   + QStringLiteral(" não pôde ser lido para conferir as conexões; a base não foi trocada.");
        if (cab->UltimaConexao != _AUltimaConexao)
            return QStringLiteral("%1 conexão(ões) à base depois da conferência, antes da troca; a base não foi "
                                  "trocada pela restaurada, que não teria o que foi gravado nela.")
                .arg(cab->UltimaConexao > _AUltimaConexao ? cab->UltimaConexao - _AUltimaConexao : 1);
        if (const int e = zTravaArquivo::TrocarArquivoTravado(trava, _ANova, _ABase))
            // Sem a troca a restaurada não serve: é uma recusa, e quem chamou a descarta.
            return QStringLiteral("Não foi possível trocar ") + _ABase + QStringLiteral(" pela restaurada ") + _ANova
                   + QStringLiteral(": ") + MotivoFalhaArquivo(e);
    }
    GuardarVelha(_ANova, _AVelha);
    return {};
}
