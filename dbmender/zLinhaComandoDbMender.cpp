#include "dbmender/zLinhaComandoDbMender.h"

#include "dbmender/zBancoEmUso.h"
#include "dbmender/zCaminhosIniciais.h"
#include "dbmender/zConferirVersoes.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zReconstrucaoBanco.h"
#include "dbmender/zRecuperacaoBanco.h"
#include "dbmender/zUsoDbMender.h"
#include "platform/zCaminhos.h"
#include "platform/zConfiguracoes.h"
#include "platform/zFirebirdInstalacao.h"
#include "shared/zExcecao.h"

namespace {

// The position in this list is the IndicePageSize value, so the order must match the indexes
// documented in the options structure. The default of 2 selects 8192.
const QStringList TamanhosPagina{QStringLiteral("manter"), QStringLiteral("4096"), QStringLiteral("8192"),
                                 QStringLiteral("16384")};

TzOpcoesLinhaComando::Acao acaoDe(const QString &_AArgumento)
{
    using A = TzOpcoesLinhaComando::Acao;
    static const QList<QPair<QString, A>> acoes{{QStringLiteral("--validar"), A::Validar},
                                                {QStringLiteral("--recuperar"), A::Recuperar},
                                                {QStringLiteral("--reconstruir"), A::Reconstruir},
                                                {QStringLiteral("--copia-segura"), A::CopiaSegura},
                                                {QStringLiteral("--restaurar"), A::Restaurar},
                                                {QStringLiteral("--help"), A::Ajuda},
                                                {QStringLiteral("-h"), A::Ajuda}};
    // Only a whole argument matches. "--validar=x" gives Nenhuma and ends up reported as an
    // unknown argument.
    for (const auto &a : acoes)
        if (a.first == _AArgumento)
            return a.second;
    return A::Nenhuma;
}

// Valor de "--opcao VALOR" ou "--opcao=VALOR".
bool valorDe(const QStringList &_AArgs, qsizetype &_AIndice, const QString &_AOpcao, QString &_AValor, bool &_AFalta)
{
    // Returning true means that the option was recognised, even when its value is missing, which
    // _AFalta reports. _AIndice moves only in the two-argument form. For "--usuario=ana", mid(10)
    // yields "ana"; for "--usuario ana", the index steps onto "ana" so that the caller's loop does
    // not read it again.
    const QString a = _AArgs.at(_AIndice);
    if (a.startsWith(_AOpcao + QLatin1Char('='))) {
        _AValor = a.mid(_AOpcao.size() + 1);
        return true;
    }
    if (a != _AOpcao)
        return false;
    if (_AIndice + 1 >= _AArgs.size()) {
        _AFalta = true;
        return true;
    }
    _AValor = _AArgs.at(++_AIndice);
    return true;
}

} // namespace

bool EhLinhaComando(const QStringList &_AArgumentos)
{
    // Também "-h" e uma opção desconhecida de um traço: o assistente não abre para um erro de digitação.
    return !_AArgumentos.isEmpty() && _AArgumentos.first().startsWith(QLatin1Char('-'));
}

TzOpcoesLinhaComando InterpretarLinhaComando(const QStringList &_AArgumentos)
{
    using A = TzOpcoesLinhaComando::Acao;
    TzOpcoesLinhaComando o;
    // The loop stops at the first error, so a later argument cannot overwrite the message.
    for (qsizetype i = 0; i < _AArgumentos.size() && o.Erro.isEmpty(); ++i) {
        const QString a = _AArgumentos.at(i);
        QString valor;
        bool falta = false;
        if (const A acao = acaoDe(a); acao != A::Nenhuma) {
            // Help replaces an action already read, and is not replaced by one that follows. A
            // second ordinary action is an error.
            if (o.Tipo != A::Nenhuma && o.Tipo != A::Ajuda && acao != A::Ajuda)
                o.Erro = QStringLiteral("Só uma ação por vez: ") + a;
            else if (acao == A::Ajuda)
                o.Tipo = A::Ajuda;
            else if (o.Tipo != A::Ajuda) {
                o.Tipo = acao;
                // An argument starting with "--" is not accepted as the file, so "--validar
                // --usuario ana" reports the missing file instead of validating "--usuario".
                if (i + 1 >= _AArgumentos.size() || _AArgumentos.at(i + 1).startsWith(QStringLiteral("--")))
                    o.Erro = QStringLiteral("Falta o arquivo de ") + a;
                else
                    o.Arquivo = _AArgumentos.at(++i);
            }
        } else if (valorDe(_AArgumentos, i, QStringLiteral("--usuario"), valor, falta)) {
            if (falta || valor.isEmpty())
                o.Erro = QStringLiteral("Falta o usuário de --usuario");
            o.Usuario = valor.toUpper();
        } else if (valorDe(_AArgumentos, i, QStringLiteral("--tamanho-pagina"), valor, falta)) {
            // indexOf gives -1 for an unlisted size, and also for the empty text left when the
            // value is missing.
            o.IndicePageSize = int(TamanhosPagina.indexOf(valor.toLower()));
            if (falta || o.IndicePageSize < 0)
                o.Erro = QStringLiteral("--tamanho-pagina aceita manter, 4096, 8192 ou 16384");
        } else if (a.startsWith(QStringLiteral("--senha")) || a.startsWith(QStringLiteral("--password"))) {
            // The message leaves the argument out, so a password typed as "--senha=..." is not
            // echoed to the output.
            o.Erro = QStringLiteral("A senha não vai na linha de comando: use ISC_PASSWORD.");
        } else {
            o.Erro = QStringLiteral("Argumento desconhecido: ") + a;
        }
    }
    // The checks from here on run only while there is no error, so the first problem found is the
    // one shown.
    if (o.Erro.isEmpty() && o.Tipo == A::Nenhuma)
        o.Erro = QStringLiteral("Falta a ação (--validar, --recuperar, --reconstruir, --copia-segura ou --restaurar).");
    if (o.Erro.isEmpty() && o.Tipo == A::Restaurar && !EhBackup(o.Arquivo))
        o.Erro = QStringLiteral("--restaurar pede um backup (.fbk ou .gbk): ") + o.Arquivo;
    // Reconstruir is absent from both file type checks because it takes a database or a backup.
    if (o.Erro.isEmpty() && (o.Tipo == A::Validar || o.Tipo == A::Recuperar || o.Tipo == A::CopiaSegura)
        && EhBackup(o.Arquivo))
        o.Erro = QStringLiteral("Este recurso só funciona para base de dados, não bakcups");
    return o;
}

namespace {

TzContextoDbMender contextoLinhaComando(const TzOpcoesLinhaComando &_AOpcoes, TzCaminhosAcao &_ACaminhos,
                                        const std::function<void(const QString &)> &_AEscrever)
{
    const QString dirPrograma = zCaminhos::DirPrograma();
    const QStringList pastas{PastaFerramentasFirebird(zFirebirdInstalacao::DiretorioInstanciaFirebird()), dirPrograma};
    TzContextoDbMender c;
    c.Ferramentas.Gfix = CaminhoInicial(QStringLiteral("gfix"), pastas, true);
    c.Ferramentas.Gbak = CaminhoInicial(QStringLiteral("gbak"), pastas, true);
    c.Ferramentas.Usuario = _AOpcoes.Usuario;
    // A variable that is set but empty still counts, and gives an empty password instead of the
    // configured one.
    c.Ferramentas.Senha = qEnvironmentVariableIsSet("ISC_PASSWORD") ? qEnvironmentVariable("ISC_PASSWORD")
                                                                    : zConfiguracoes::SenhaAdministradorPadrao();
    // Index 0 produces an empty text, so "manter" does not reach gbak. Index 2 produces
    // "-PAGE_SIZE 8192".
    c.Ferramentas.PageSize = OpcaoPageSize(_AOpcoes.IndicePageSize, TamanhosPagina.value(_AOpcoes.IndicePageSize));
    // The lambda keeps its own copy of the callback. Messages are built with Windows line ends,
    // which are reduced to "\n" for the terminal.
    c.Log.Registrar = [_AEscrever](const QString &_ATexto) {
        _AEscrever(QString(_ATexto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    };
    // Text meant to replace an earlier entry is written as new output, since lines already sent to
    // the callback cannot be taken back.
    c.Log.Substituir = c.Log.Registrar;
    c.Log.Repintar = [] {};
    // Only the address is stored, so the caller's TzCaminhosAcao must outlive the context.
    c.Caminhos = &_ACaminhos;
    c.DirPrograma = dirPrograma;
    return c;
}

// A guarda da primeira página do assistente: o arquivo e as ferramentas existem e as versões batem.
int conferirArquivos(const TzContextoDbMender &_AContexto, const QString &_AArquivo)
{
    // Checks the file before the tools and stops at the first one missing. SaidaOk is 0, so a
    // caller can treat any nonzero result as a reason to stop.
    for (const QString &a : {_AArquivo, _AContexto.Ferramentas.Gfix, _AContexto.Ferramentas.Gbak}) {
        if (!ArquivoExiste(a)) {
            _AContexto.Log.Registrar(QStringLiteral("Arquivo ") + a + QStringLiteral(" não existe."));
            return SaidaArgumentos;
        }
    }
    return ConferirVersoes(_AContexto.Ferramentas.Gfix, _AContexto.Ferramentas.Gbak) ? SaidaOk : SaidaFalha;
}

int executar(const TzOpcoesLinhaComando &_AOpcoes, const TzContextoDbMender &_AContexto)
{
    using A = TzOpcoesLinhaComando::Acao;
    switch (_AOpcoes.Tipo) {
    case A::Validar: {
        if (const int r = conferirArquivos(_AContexto, _AOpcoes.Arquivo))
            return r;
        const QString saida = TzRecuperacaoBanco(_AContexto).Validar(_AOpcoes.Arquivo);
        _AContexto.Log.Registrar(TzRecuperacaoBanco::MensagemValidacao(saida));
        return saida.isEmpty() ? SaidaOk : SaidaFalha;
    }
    case A::Recuperar:
        // Como o "Arrumar": sem a guarda da primeira página.
        _AContexto.Caminhos->FGDBcp = _AOpcoes.Arquivo;
        if (!ArquivoExiste(_AOpcoes.Arquivo)) {
            _AContexto.Log.Registrar(QStringLiteral("Arquivo ") + _AOpcoes.Arquivo + QStringLiteral(" não existe."));
            return SaidaArgumentos;
        }
        switch (TzRecuperacaoBanco(_AContexto).Recuperar(_AOpcoes.Arquivo)) {
        case TzRecuperacaoBanco::Resultado::Restaurado:
            return SaidaOk;
        case TzRecuperacaoBanco::Resultado::ComPerdas:
            return SaidaComPerdas;
        case TzRecuperacaoBanco::Resultado::SoBackup:
        case TzRecuperacaoBanco::Resultado::Falhou:
            break;
        }
        return SaidaFalha;
    case A::Reconstruir:
    case A::Restaurar:
    case A::CopiaSegura: {
        const bool copia = _AOpcoes.Tipo == A::CopiaSegura;
        const QString legenda = copia ? QStringLiteral("&Copia segura") : QStringLiteral("&Reconstruir ou restaurar");
        // A mesma regra de --validar e --recuperar: arquivo ausente é argumento inválido (2).
        if (ClassificarEntrada(_AOpcoes.Arquivo) == TzTipoEntrada::ArquivoInexistente) {
            _AContexto.Log.Registrar(QStringLiteral("Arquivo não existe: ") + _AOpcoes.Arquivo);
            return SaidaArgumentos;
        }
        TzReconstrucaoBanco reconstrucao(_AContexto);
        if (!reconstrucao.Acao(legenda, _AOpcoes.Arquivo, copia))
            return reconstrucao.Recusado() ? SaidaArgumentos : SaidaFalha;
        return reconstrucao.ComPerdas() ? SaidaComPerdas : SaidaOk;
    }
    case A::Ajuda:
    case A::Nenhuma:
        break;
    }
    return SaidaArgumentos;
}

} // namespace

int ExecutarLinhaComando(const QStringList &_AArgumentos, const std::function<void(const QString &)> &_AEscrever)
{
    const TzOpcoesLinhaComando opcoes = InterpretarLinhaComando(_AArgumentos);
    // Help is tested before the error. In "--help --validar x.fdb" the file is left as an unknown
    // argument, yet the help text is still shown with exit code 0.
    if (opcoes.Tipo == TzOpcoesLinhaComando::Acao::Ajuda) {
        _AEscrever(TextoAjuda(UsoDbMender()));
        return SaidaOk;
    }
    if (!opcoes.Erro.isEmpty()) {
        _AEscrever(QStringLiteral("DbMender: ") + opcoes.Erro + QStringLiteral("\nVeja DbMender --help."));
        return SaidaArgumentos;
    }
    // Declared before the context, which points to it, so it is still alive while the action runs.
    TzCaminhosAcao caminhos;
    const TzContextoDbMender contexto = contextoLinhaComando(opcoes, caminhos, _AEscrever);
    try {
        return executar(opcoes, contexto);
    } catch (const EzBancoEmUso &e) {
        // This handler comes before the general one so that a database in use exits with 2 and not
        // 1.
        contexto.Log.Registrar(e.Mensagem());
        return SaidaArgumentos;
    } catch (const std::exception &e) {
        contexto.Log.Registrar(MensagemDaExcecao(e));
        return SaidaFalha;
    }
}
