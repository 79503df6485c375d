/*
 * Window where the user types SQL, runs it and sees the last query's rows, a one-line summary and
 * a running log. Executar sends the selection or the whole memo to FDados, logs the results and
 * gives the last query to FModelo, which signals back as it reads further rows. Commit, Rollback
 * and closeEvent act on the same transaction object, whose EstadoMudou signal drives the buttons
 * and the status bar. With no FDados the window opens but runs nothing.
 */
#include "sqlshell/framework/zFrmSQL.h"

#include "shared/zDialogos.h"
#include "shared/zExcecao.h"
#include "sqlshell/framework/zDMConexao.h"
#include "sqlshell/framework/zDMImage.h"
#include "sqlshell/framework/zModeloResultado.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

QPointer<TzFrmSQL> zFrmSQL;

namespace {
// Primeira linha de um comando, curta, para as mensagens.
QString inicioDoComando(const QString &_AComando)
{
    QString linha = _AComando.section(QLatin1Char('\n'), 0, 0).simplified();
    // The dots mark text left out: 70 characters on one line become the first 60 plus dots, and
    // "select *" followed by another line becomes "select *...".
    if (linha.size() > 60 || _AComando.contains(QLatin1Char('\n')))
        linha = linha.left(60) + QStringLiteral("...");
    return linha;
}
} // namespace

TzFrmSQL::TzFrmSQL(QWidget *_AOwner, TzDMSQLDataSet *_ADados)
    : QMainWindow(_AOwner),
      FDados(_ADados),
      FModelo(new TzModeloResultado(this)),
      MemoSQL(new QPlainTextEdit(this)),
      GridResultado(new QTableView(this)),
      LabelLinhas(new QLabel(this)),
      MemoMensagens(new QPlainTextEdit(this)),
      LabelTransacao(new QLabel(this)),
      AcaoExecutar(new QAction(ImagemCompartilhada(QStringLiteral("executar")), QStringLiteral("Executar"), this)),
      AcaoCommit(new QAction(ImagemCompartilhada(QStringLiteral("commit")), QStringLiteral("Commit"), this)),
      AcaoRollback(new QAction(ImagemCompartilhada(QStringLiteral("rollback")), QStringLiteral("Rollback"), this))
{
    setObjectName(QStringLiteral("zFrmSQL"));
    MemoSQL->setObjectName(QStringLiteral("MemoSQL"));
    GridResultado->setObjectName(QStringLiteral("GridResultado"));
    LabelLinhas->setObjectName(QStringLiteral("LabelLinhas"));
    MemoMensagens->setObjectName(QStringLiteral("MemoMensagens"));
    LabelTransacao->setObjectName(QStringLiteral("LabelTransacao"));
    AcaoExecutar->setObjectName(QStringLiteral("AcaoExecutar"));
    AcaoCommit->setObjectName(QStringLiteral("AcaoCommit"));
    AcaoRollback->setObjectName(QStringLiteral("AcaoRollback"));

    QString titulo = QStringLiteral("Executor de Comandos SQL");
    if (zDMConexao)
        titulo += QStringLiteral(" - %1 (%2)").arg(zDMConexao->Banco(), zDMConexao->Usuario());
    setWindowTitle(titulo);

    const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    MemoSQL->setFont(fixa);
    MemoSQL->setPlaceholderText(QStringLiteral("Digite um comando SQL ou um script (comandos terminados por \";\") "
                                               "e tecle Ctrl+Enter"));
    MemoSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoMensagens->setReadOnly(true);
    MemoMensagens->setFont(fixa);
    GridResultado->setModel(FModelo);
    GridResultado->setAlternatingRowColors(true);
    GridResultado->setSelectionBehavior(QAbstractItemView::SelectItems);
    GridResultado->verticalHeader()->setDefaultSectionSize(GridResultado->fontMetrics().height() + 6);

    // Qt has separate codes for the main Return key and the keypad Enter, so both combinations are
    // listed.
    AcaoExecutar->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    AcaoExecutar->setToolTip(QStringLiteral("Executar (Ctrl+Enter)"));
    AcaoCommit->setToolTip(QStringLiteral("Confirma a transação: as alterações passam a valer para todos"));
    AcaoRollback->setToolTip(QStringLiteral("Desfaz a transação: as alterações não confirmadas se perdem"));
    connect(AcaoExecutar, &QAction::triggered, this, &TzFrmSQL::Executar);
    connect(AcaoCommit, &QAction::triggered, this, &TzFrmSQL::Commit);
    connect(AcaoRollback, &QAction::triggered, this, &TzFrmSQL::Rollback);
    connect(FModelo, &TzModeloResultado::LinhasLidas, this, &TzFrmSQL::AtualizarRotuloConsulta);
    // A read that fails while the grid fetches more rows happens outside Executar and its result,
    // so the error is logged and shown from here.
    connect(FModelo, &TzModeloResultado::FalhaLeitura, this, [this](const QString &_AMensagem) {
        Registrar(QStringLiteral("ERRO: ") + _AMensagem);
        zDialogos::MostrarErro(_AMensagem, this);
    });

    auto *barra = addToolBar(QStringLiteral("Comandos"));
    barra->setObjectName(QStringLiteral("BarraComandos"));
    barra->setMovable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->addAction(AcaoExecutar);
    barra->addSeparator();
    barra->addAction(AcaoCommit);
    barra->addAction(AcaoRollback);

    auto *resultado = new QWidget(this);
    auto *layoutResultado = new QVBoxLayout(resultado);
    layoutResultado->setContentsMargins(0, 0, 0, 0);
    layoutResultado->addWidget(GridResultado);
    layoutResultado->addWidget(LabelLinhas);
    LabelLinhas->setContentsMargins(4, 2, 4, 2);

    auto *divisor = new QSplitter(Qt::Vertical, this);
    divisor->addWidget(MemoSQL);
    divisor->addWidget(resultado);
    divisor->addWidget(MemoMensagens);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    divisor->setStretchFactor(2, 1);
    setCentralWidget(divisor);
    statusBar()->addWidget(LabelTransacao);

    if (FDados)
        connect(FDados, &TzDMSQLDataSet::EstadoMudou, this, &TzFrmSQL::AtualizarEstado);
    // No signal has come yet and new actions start out enabled, so this first call is what
    // disables Commit and Rollback when no transaction is open.
    AtualizarEstado();
    resize(900, 640);
    MemoSQL->setFocus();
}

void TzFrmSQL::Executar()
{
    if (!FDados)
        return;
    // With text selected only that part runs, which lets the user repeat one command of a longer
    // script; line numbers in errors then refer to the selection, not to the whole memo.
    const QTextCursor cursor = MemoSQL->textCursor();
    // A seleção do QPlainTextEdit separa linhas com U+2029.
    const QString texto = cursor.hasSelection() ? cursor.selectedText().replace(QChar(0x2029), QLatin1Char('\n'))
                                                : MemoSQL->toPlainText();
    const TzExecucaoScript execucao = FDados->ExecutarScript(texto);
    // Leaves before the grid is touched: text without commands keeps the previous result, and its
    // cursor, as they were.
    if (execucao.Total == 0) {
        Registrar(QStringLiteral("Nada a executar."));
        return;
    }
    // Points into execucao.Resultados, which lives until the method returns. A later query
    // replaces an earlier one, so a script of query, update, query shows the second query, and the
    // first appears only in the log.
    const TzResultadoComando *consulta = nullptr;
    for (const TzResultadoComando &r : execucao.Resultados) {
        // The two-value form of arg() fills both places at once, so a %2 inside the user's
        // command, as in a LIKE pattern, is not mistaken for a place marker.
        Registrar(QStringLiteral("%1: %2").arg(inicioDoComando(r.Comando), Resumo(r)));
        if (r.Tipo == TzResultadoComando::Tipo::Consulta)
            consulta = &r;
    }
    if (consulta) {
        FModelo->Mostrar(*consulta);
        GridResultado->resizeColumnsToContents();
        LabelLinhas->setText(Resumo(*consulta));
    } else {
        // Sem consulta nesta execução (também quando o primeiro comando falhou), a grade não
        // pode continuar mostrando o resultado de outra.
        FModelo->Limpar();
        if (!execucao.Resultados.isEmpty())
            LabelLinhas->setText(Resumo(execucao.Resultados.constLast()));
    }
    if (!execucao.Erro.isEmpty()) {
        // O rótulo não pode continuar contando as linhas de um comando anterior.
        LabelLinhas->setText(ResumoErro(execucao));
        Registrar(QStringLiteral("ERRO: ") + execucao.MensagemErro());
        zDialogos::MostrarErro(execucao.MensagemErro(), this);
    }
}

QString TzFrmSQL::Resumo(const TzResultadoComando &_AResultado) const
{
    switch (_AResultado.Tipo) {
    case TzResultadoComando::Tipo::Consulta:
        // Three partial cases are tested before the plain count: stopped at the limit, still open
        // on the server, closed early. A query that Executar read to its end has no Restante and
        // falls through to the last line.
        if (_AResultado.MaisLinhas)
            return QStringLiteral("%1 linha(s) lidas; a consulta tem mais linhas, que não foram lidas")
                .arg(_AResultado.Linhas.size());
        if (_AResultado.Restante && _AResultado.Restante->Aberto())
            return QStringLiteral("%1 linha(s) lidas até aqui; as seguintes são lidas ao rolar a grade")
                .arg(_AResultado.Linhas.size());
        if (_AResultado.Restante && _AResultado.Restante->Interrompido())
            return QStringLiteral("%1 linha(s) lidas; a consulta foi fechada antes do fim (Commit, Rollback ou outro "
                                  "comando)")
                .arg(_AResultado.Linhas.size());
        return QStringLiteral("%1 linha(s)").arg(_AResultado.Linhas.size());
    case TzResultadoComando::Tipo::Alteracao:
        if (_AResultado.LinhasAfetadas < 0)
            return QStringLiteral("comando executado");
        return QStringLiteral("%1 linha(s) afetada(s)").arg(_AResultado.LinhasAfetadas);
    case TzResultadoComando::Tipo::Commit:
        return QStringLiteral("transação confirmada (Commit)");
    case TzResultadoComando::Tipo::Rollback:
        return QStringLiteral("transação desfeita (Rollback)");
    }
    return {};
}

QString TzFrmSQL::ResumoErro(const TzExecucaoScript &_AExecucao)
{
    // Same threshold as MensagemErro: a command number is of use only when there were several, as
    // in "Erro no comando 3 de 5".
    if (_AExecucao.Total <= 1)
        return QStringLiteral("Erro: o comando não foi executado");
    return QStringLiteral("Erro no comando %1 de %2").arg(_AExecucao.ComandoErro).arg(_AExecucao.Total);
}

void TzFrmSQL::AtualizarRotuloConsulta()
{
    // A default-built result has type Alteracao, so with no query in the model the label keeps its
    // text, such as the row count of an update, after a Commit.
    if (FModelo->Resultado().Tipo == TzResultadoComando::Tipo::Consulta && FModelo->columnCount() > 0)
        LabelLinhas->setText(Resumo(FModelo->Resultado()));
}

void TzFrmSQL::Commit() { TerminarTransacao(true); }

void TzFrmSQL::Rollback() { TerminarTransacao(false); }

void TzFrmSQL::TerminarTransacao(bool _AConfirmar)
{
    if (!FDados)
        return;
    try {
        if (_AConfirmar)
            FDados->Commit();
        else
            FDados->Rollback();
        // Reached only when no error was thrown; on failure the exception skips this log line, the
        // transaction flags stay set and the buttons remain enabled for another try.
        Registrar(_AConfirmar ? QStringLiteral("Transação confirmada (Commit).")
                              : QStringLiteral("Transação desfeita (Rollback)."));
        // A consulta lida em parte fechou com a transação: o rótulo diz até onde ela foi.
        AtualizarRotuloConsulta();
    } catch (const EzErro &e) {
        Registrar(QStringLiteral("ERRO: ") + e.Mensagem());
        zDialogos::MostrarErro(e.Mensagem(), this);
    }
}

void TzFrmSQL::closeEvent(QCloseEvent *_AEvento)
{
    // A transaction with only read-only commands has nothing to lose, so the window closes without
    // asking; if still open, the data module's destructor rolls it back.
    if (!FDados || !FDados->AlteracoesPendentes()) {
        _AEvento->accept();
        return;
    }
    const zDialogos::Botao resposta = zDialogos::PerguntarSimNao(
        QStringLiteral("Há alterações não confirmadas.\r\nConfirmar (Commit) antes de sair?"), true, this,
        zDialogos::Botao::Cancelar);
    // The window closes only after the commit or rollback went through. Cancelling and a server
    // error both ignore the event, so the changes stay pending and the user can decide again.
    try {
        if (resposta == zDialogos::Botao::Sim)
            FDados->Commit();
        else if (resposta == zDialogos::Botao::Nao)
            FDados->Rollback();
        else {
            _AEvento->ignore();
            return;
        }
    } catch (const EzErro &e) {
        zDialogos::MostrarErro(e.Mensagem(), this);
        _AEvento->ignore();
        return;
    }
    _AEvento->accept();
}

void TzFrmSQL::AtualizarEstado()
{
    const bool transacao = FDados && FDados->EmTransacao();
    AcaoCommit->setEnabled(transacao);
    AcaoRollback->setEnabled(transacao);
    // Pending changes exist only inside an open transaction, since both flags are cleared
    // together, so the more specific text is tested first.
    if (FDados && FDados->AlteracoesPendentes())
        LabelTransacao->setText(QStringLiteral("Transação aberta, com alterações não confirmadas"));
    else if (transacao)
        LabelTransacao->setText(QStringLiteral("Transação aberta"));
    else
        LabelTransacao->setText(QStringLiteral("Sem transação aberta"));
}

// Read-only stops the user, not the code. The line is added as plain text, so < or & in a command
// shows as typed.
void TzFrmSQL::Registrar(const QString &_ALinha) { MemoMensagens->appendPlainText(_ALinha); }
