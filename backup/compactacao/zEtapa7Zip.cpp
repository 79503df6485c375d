#include "backup/compactacao/zEtapa7Zip.h"

#include "backup/compactacao/zCompactadoNoLugar.h"
#include "backup/compactacao/zLog7Zip.h"
#include "backup/compactacao/zProgresso7Zip.h"
#include "backup/compactacao/zScript7Zip.h"
#include "backup/execucao/zConferenciaOrigens.h"
#include "backup/execucao/zFimSilencioso.h"
#include "backup/execucao/zSelecaoZip.h"
#include "platform/zConfiguracoes.h"
#include "platform/zPastaPrivada.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilProcesso.h"

#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <optional>

namespace {

const QString SeparadorLinhas = QStringLiteral("\r\n");

// O 7-Zip termina com 1 quando não pôde ler parte das origens (avisos): o compactado tem o
// resto, e fica, com a falha relatada.
constexpr int StatusAvisos = 1;

// A linha que o usuário escreveu vale pelo alvo: o 7-Zip não segue atalhos, e uma pasta ou
// arquivo de origem que é um atalho sairia vazio ou como atalho. Vai o caminho real.
QString OrigemSeguida(const QString &_ALinha)
{
    const QString mascara = MascaraDoItem(_ALinha);
    const QString pasta = _ALinha.left(_ALinha.size() - mascara.size());
    const bool nomeDaLinha =
        !mascara.isEmpty() && !mascara.contains(u'*') && !mascara.contains(u'?') && !mascara.startsWith(u'>');
    if (nomeDaLinha && QFileInfo(_ALinha).isSymLink()) {
        const QString real = QFileInfo(_ALinha).canonicalFilePath();
        return real.isEmpty() ? _ALinha : real;
    }
    const QString real = pasta.isEmpty() ? QString() : QFileInfo(pasta).canonicalFilePath();
    if (real.isEmpty() || real + u'/' == pasta || real == pasta)
        return _ALinha;
    return (real.endsWith(u'/') ? real : real + u'/') + mascara;
}

// O 7-Zip diz que não pôs nada no compactado ("Add new data to archive: 0 files, 0 bytes", sem
// pastas): nenhuma origem pôde ser lida, mesmo que exista.
bool NadaAcrescentado(const QString &_ALog)
{
    static const QString Marca = QStringLiteral("Add new data to archive:");
    for (const QString &linha : _ALog.split(SeparadorLinhas)) {
        const QString l = linha.trimmed();
        if (l.startsWith(Marca))
            return l.mid(Marca.size()).trimmed().startsWith(QLatin1String("0 files"));
    }
    return false;
}

// O STILL_ACTIVE do Windows, que lá encerrava a execução inteira em silêncio. No Linux este
// código não ocorre: o status de saída de um processo vai de 0 a 255, e o executor só
// acrescenta -2, -1 e 1223. O ramo fica para o caso de outro executor o devolver.
constexpr int StatusAindaAtivo = 259;

// Um arquivo compactado: as listas e o script gravados, depois o 7-Zip rodado.
class TzArquivo7Zip
{
public:
    TzArquivo7Zip(const TzContexto7Zip &_AContexto, const QStringList &_AOrigens, const QString &_ANome)
        : FContexto(_AContexto), FOrigens(_AOrigens), FDestino(_AContexto.Etapa.DirDestino + _ANome)
    {}

    void Executar()
    {
        const TzContextoEtapa &etapa = FContexto.Etapa;

        const QString script = etapa.DirDestino + NomeScript7Zip;
        // Listas, script e compactado numa pasta privada; o compactado só ganha o seu nome
        // inteiro, depois de um fim com status 0.
        std::optional<zPastaPrivada::TzPastaTemporaria> trabalho;
        TzArquivos7Zip a;
        try {
            trabalho.emplace(etapa.DirDestino);
            a = GravarArquivos7Zip(Script(), FOrigens, FContexto.Exclusoes, trabalho->Caminho());
        } catch (const std::exception &e) {
            etapa.Adicionar({TzEtapaFalha::SeteZip, -1, {}, MensagemDaExcecao(e)});
            return;
        }
        const int status = Rodar(a.Script);
        if (status == StatusAindaAtivo)
            throw EzFimSilencioso();
        if (status != 0)
            etapa.Adicionar({TzEtapaFalha::SeteZip, -1, script, FLog, status});
        // Com avisos fica o que o 7-Zip leu. Sem nada posto nele por falha das origens (o 7-Zip sai
        // com 0 quando uma linha da lista não existe), um compactado vazio com o nome final
        // passaria por backup feito.
        const bool vazioPorFalha = NadaAcrescentado(FLog) && (status != 0 || !ProblemasDasOrigens(FOrigens).isEmpty());
        const bool comAvisos = status == StatusAvisos;
        if ((status == 0 || comAvisos) && !vazioPorFalha && QFileInfo::exists(a.Compactado))
            if (const QString erro = PorCompactadoNoLugar(a.Compactado, FDestino); !erro.isEmpty())
                etapa.Adicionar({TzEtapaFalha::SeteZip, -1, {}, erro});
    }

private:
    // O script na forma de sempre, com os caminhos da pasta de destino.
    TzScript7Zip Script() const
    {
        TzScript7Zip s;
        s.Programa = FContexto.Programa;
        s.Arquivo = FDestino;
        s.Destino = FContexto.Etapa.DirDestino;
        s.ComExclusao = !FContexto.Exclusoes.isEmpty();
        s.ComSenha = !FContexto.Senha.isEmpty();
        s.MemoriaMiB = FContexto.MemoriaMiB;
        s.Threads = FContexto.Threads;
        s.ComMascaras = std::any_of(FOrigens.begin(), FOrigens.end(), OrigemComMascara7Zip);
        return s;
    }

    // A senha vai pela entrada padrão; sem senha a entrada fica vazia, e o 7-Zip nunca espera
    // por um terminal.
    int Rodar(const QString &_AScript)
    {
        const TzContextoEtapa &etapa = FContexto.Etapa;
        bool semMarca = false;
        const QScopedValueRollback emCurso(etapa.EmCurso ? *etapa.EmCurso : semMarca, true);
        if (etapa.Cancelado)
            *etapa.Cancelado = false;
        TzOpcoesProcesso opcoes;
        opcoes.entrada = EntradaSenha7Zip(FContexto.Senha);
        // Com o 7-Zip calado (um arquivo grande) a tela atende do mesmo jeito, e o cancelar
        // chega a tempo.
        opcoes.ocioso = [&etapa](bool &_AParar) {
            etapa.AtenderTela();
            _AParar = etapa.PedidoCancelamento();
        };
        // A barra segue o percentual do 7-Zip, e a linha de situação diz qual arquivo ele faz;
        // o progresso chega sem fim de linha, então a tela atende também aqui.
        const QString situacao = QStringLiteral("7-Zip: ") + FDestino;
        etapa.Maximo(100);
        etapa.Valor(0);
        etapa.MostrarStatus(situacao);
        QByteArray resto;
        int ultimo = -1;
        opcoes.pedaco = [&](const QByteArray &_APedaco, bool &_AParar) {
            if (const std::optional<int> p = Percentual7Zip(_APedaco, resto); p && *p != ultimo) {
                ultimo = *p;
                etapa.Valor(*p);
                etapa.MostrarStatus(situacao + QStringLiteral(" - %1%").arg(*p));
            }
            etapa.AtenderTela();
            _AParar = etapa.PedidoCancelamento();
        };
        return ExecutarProcessoSaida(
            QStringLiteral("/bin/sh"), QLatin1Char('"') + _AScript + QLatin1Char('"'),
            [this, &etapa](const QString &_ALinhaLida, bool &_AParar) {
                // O pedido de senha não é nada que o usuário precise ver nem que explique um erro.
                // O que o progresso redesenhou com backspaces não é linha para ninguém ler.
                const std::optional<QString> semProgresso = LinhaSemProgresso7Zip(_ALinhaLida);
                if (const std::optional<QString> linha =
                        semProgresso ? LinhaSemPedidoSenha7Zip(*semProgresso) : std::nullopt) {
                    AdicionarItemLista(FLog, *linha, SeparadorLinhas);
                    etapa.Linha(*linha);
                    etapa.MostrarStatus(*linha);
                }
                // A tela atende aqui: um clique em "Cancelar" chega antes da próxima linha.
                etapa.AtenderTela();
                _AParar = etapa.PedidoCancelamento();
            },
            opcoes);
    }

    const TzContexto7Zip &FContexto;
    const QStringList FOrigens;
    const QString FDestino;
    QString FLog; // saída do 7-Zip, linhas separadas por CR LF
};

} // namespace

void ExecutarEtapa7Zip(const TzContexto7Zip &_AContexto, const TBackupFileLista &_AArquivos)
{
    for (const auto &arquivo : _AArquivos) {
        // Sem unidades, as origens do arquivo formam um grupo só: uma lista e um script.
        QStringList origens;
        for (const TBackupItem &item : arquivo->BackupItems)
            origens.append(OrigemSeguida(item.FileName));
        for (const QString &nome : arquivo->FileBackup)
            TzArquivo7Zip(_AContexto, origens, nome).Executar();
    }
}
