#include "dbmender/zRestauracaoSegura.h"

#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zExecutarCapturando.h"
#include "shared/zExcecao.h"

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
    try {
        if (ArquivoExiste(_APedido.Alvo)) {
            QString destino = _APedido.DestinoAntigo;
            if (destino.isEmpty())
                destino = ProximoNomeLivre(_APedido.Alvo);
            else
                _AMovimentos.Afastar(destino);
            _AMovimentos.Mover(_APedido.Alvo, destino);
            r.Antigo = destino;
        }
        _AMovimentos.Mover(temporario, _APedido.Alvo);
    } catch (const EzErro &e) {
        // O banco novo está inteiro: quem lê o erro precisa saber onde ele ficou.
        throw EzErro(e.Mensagem() + QStringLiteral("\r\n\r\nO banco restaurado ficou em: ") + temporario
                     + _AMovimentos.Texto());
    }
    return r;
}
