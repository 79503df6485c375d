#include "dbmender/zRestauracaoSegura.h"

#include "dbmender/zAcessoBanco.h"
#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zExecutarCapturando.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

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
        const QString nota = CopiarAcesso(temporario, ArquivoExiste(_APedido.Alvo) ? _APedido.Alvo : _APedido.Modelo);
        if (!nota.isEmpty())
            _AContexto.Log.Registrar(QStringLiteral("Acesso de ") + _APedido.Alvo + QStringLiteral(": ") + nota
                                     + QLatin1Char('.'));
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
