#include "dbmender/zRestauracaoSegura.h"

#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zExecutarCapturando.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O modo do modelo (o dono e o grupo só como root: outro usuário não pode dar o arquivo);
// sem modelo, só o dono. O gbak cria o banco 0660 seja qual for o umask.
void AjustarAcesso(const QString &_ABanco, const QString &_AModelo)
{
    struct stat modelo
    {
    };
    const bool temModelo =
        !_AModelo.isEmpty() && ::stat(QFile::encodeName(_AModelo).constData(), &modelo) == 0 && S_ISREG(modelo.st_mode);
    const int fd = ::open(QFile::encodeName(_ABanco).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    bool ok = fd >= 0;
    // O chown antes do chmod: ele zeraria bits especiais postos antes.
    if (ok && temModelo && ::geteuid() == 0)
        ok = ::fchown(fd, modelo.st_uid, modelo.st_gid) == 0;
    if (ok)
        ok = ::fchmod(fd, temModelo ? modelo.st_mode & 0777 : 0600) == 0;
    const int erro = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw EzErro(QStringLiteral("Não foi possível ajustar as permissões de ") + _ABanco + QStringLiteral("\r\n")
                     + TextoErroWindows(erro));
}

} // namespace

QString RodarGbak(const TzContextoDbMender &_AContexto, const TzLinhaFerramenta &_ALinha, const QString &_ALog)
{
    _AContexto.Log.Registrar(_ALinha.Registro());
    _AContexto.Log.Repintar();
    const QString saida = ExecutarCapturando(_ALinha);
    return saida + ErrosDoLog(_ALog);
}

TzResultadoRestauracao RestaurarNoLugar(const TzContextoDbMender &_AContexto, TzMovimentosArquivo &_AMovimentos,
                                        const TzPedidoRestauracao &_APedido)
{
    TzResultadoRestauracao r;
    // O gbak cria o banco com O_EXCL: um nome tomado no meio faz ele falhar, não sobrescrever.
    const QString temporario = NomeTemporarioRestauracao(_APedido.Alvo);
    if (!_APedido.Titulo.isEmpty())
        _AContexto.Log.Registrar(_APedido.Titulo);
    r.Resultado = RodarGbak(_AContexto,
                            LinhaRestauracao(_AContexto.Ferramentas, _APedido.Chaves, _APedido.Backup, temporario,
                                             _APedido.Alvo + QStringLiteral(".log")),
                            _APedido.Alvo + QStringLiteral(".log"));
    if (!r.Ok()) {
        if (ArquivoExiste(temporario)) {
            if (_APedido.GuardarFalha) {
                r.Falhou = NomeRestauracaoFalhou(_APedido.Alvo);
                _AMovimentos.Mover(temporario, r.Falhou);
            } else {
                ApagarComEspera(temporario);
            }
        }
        return r;
    }
    QString destino;
    try {
        AjustarAcesso(temporario, ArquivoExiste(_APedido.Alvo) ? _APedido.Alvo : _APedido.Modelo);
        if (ArquivoExiste(_APedido.Alvo)) {
            destino = _APedido.DestinoAntigo;
            if (destino.isEmpty())
                destino = ProximoNomeLivre(_APedido.Alvo);
            else
                _AMovimentos.Afastar(destino);
        } else {
            _AMovimentos.Mover(temporario, _APedido.Alvo);
        }
    } catch (const EzErro &e) {
        // O banco novo está inteiro: quem lê o erro precisa saber onde ele ficou.
        throw EzErro(e.Mensagem() + QStringLiteral("\r\n\r\nO banco restaurado ficou em: ") + temporario
                     + _AMovimentos.Texto());
    }
    if (!destino.isEmpty()) {
        // Uma troca só: morto no meio, o caminho do banco nunca fica vazio; o antigo fica no
        // nome do temporário até ir para o seu. Os erros dizem onde cada um ficou.
        _AMovimentos.Trocar(temporario, _APedido.Alvo, destino);
        r.Antigo = destino;
    }
    return r;
}
