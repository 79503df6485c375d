#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"
#include "platform/zConfiguracoes.h"
#include "shared/zExcecao.h"
#include "shared/zIniArquivo.h"
#include "tests/backup/execucao/zJobCompletoTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

namespace {

using zDialogos::Botao;
using zTesteUtil::Gravar;
using zTesteUtil::Ler;

QByteArray Crlf(const char *_ATexto) { return QByteArray(_ATexto).replace("\n", "\r\n"); }

class ArquivoJob : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPasta.isValid());
        // Os valores cifrados esperados são os da chave padrão.
        qunsetenv(zConfiguracoes::AmbienteCifra);
        qunsetenv(zConfiguracoes::AmbienteSenhaPadrao);
        zConfiguracoes::Recarregar();
        j = Nova();
    }

    std::unique_ptr<TzfrmBackup> Nova() { return std::make_unique<TzfrmBackup>(); }

    QString Caminho(const QString &_ANome = QStringLiteral("job.zbk")) const { return FPasta.filePath(_ANome); }

    // O job do arquivo de exemplo, preenchido como o usuário faria.
    void PreencherExemplo(TzfrmBackup &_AJ)
    {
        _AJ.MemoLinhaComando->setPlainText(QStringLiteral("echo um\necho dois"));
        _AJ.MemoBackup->setPlainText(QStringLiteral("/dados/erp/\n_docs\n/home/suporte/documentos/*.odt"));
        _AJ.MemoExclusao->setPlainText(QStringLiteral("*.tmp"));
        _AJ.EditDestino->setPlainText(QStringLiteral("/backup/local/\n/mnt/rede/"));
        _AJ.EditMascara->setText(QStringLiteral("YYYYMMDD"));
        _AJ.CheckBoxDelLocal->setChecked(true);
        _AJ.EditSenhaZip->setText(QStringLiteral("segredo"));
        _AJ.CheckBoxHibernar->setChecked(false);
        _AJ.CheckBoxUsar7Zip->setChecked(true);
        _AJ.PageControl1->setCurrentIndex(0);
        _AJ.CheckBoxCopiarServidor->setChecked(true);
        _AJ.EditSenhaServidor->setText(QStringLiteral("ftp123"));
        _AJ.EditUsuario->setText(QStringLiteral("cópia"));
        _AJ.EditHost->setText(QStringLiteral("ftp.exemplo.com.br"));
        _AJ.EditDiretorio->setText(QStringLiteral("/copias"));
        _AJ.CheckBoxModoPassivo->setChecked(true);
        _AJ.CheckBoxEnviarEmail->setChecked(false);
        _AJ.EditEmailSenha->setText(QStringLiteral("mail#1"));
        _AJ.EditEmailUsuario->setText(QStringLiteral("suporte"));
        _AJ.EditEmailHost->setText(QStringLiteral("smtp.exemplo.com.br"));
        _AJ.EditEmails->setText(QStringLiteral("ti@exemplo.com.br"));
        _AJ.EditDivdirAnexo->setText(QStringLiteral("5000000"));
        _AJ.CheckBoxRestore->setChecked(true);
        Base(_AJ, "srv", "3050", "/dados/malvero.fdb", "SYSDBA", "masterkey");
        Base(_AJ, "", "", "/dados/estoque.fdb", "SYSDBA", "quietbird");
    }

    static TfraFbBase *Base(TzfrmBackup &_AJ, const char *_AServidor, const char *_APorta, const char *_ABase,
                            const char *_AUsuario, const char *_ASenha)
    {
        TfraFbBase *q = _AJ.AdicionarBase();
        q->EditServidor->setText(QString::fromUtf8(_AServidor));
        q->EditPorta->setText(QString::fromUtf8(_APorta));
        q->EditBase->setText(QString::fromUtf8(_ABase));
        q->EditUser->setText(QString::fromUtf8(_AUsuario));
        q->EditSenha->setText(QString::fromUtf8(_ASenha));
        q->OcultarSenha();
        return q;
    }

    static QStringList TextosDasBases(const TzfrmBackup &_AJ)
    {
        QStringList r;
        for (TfraFbBase *q : _AJ.Bases())
            r << q->AsText(true);
        return r;
    }

    QTemporaryDir FPasta;
    std::unique_ptr<TzfrmBackup> j;
};

TEST_F(ArquivoJob, GravadoIgualAoArquivoEsperadoByteAByte)
{
    PreencherExemplo(*j);
    j->GravarConfiguracao(Caminho());
    const QByteArray esperado = Ler(QStringLiteral(ZM_FIXTURES "/backup/job-esperado.zbk"));
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(Ler(Caminho()).toStdString(), esperado.toStdString());
    EXPECT_FALSE(j->Alterado());
    // As caixas de senha voltam mascaradas e os quadros ficam com os nomes das seções.
    ASSERT_EQ(j->Bases().size(), 2);
    EXPECT_EQ(j->Bases()[0]->EditSenha->text(), QStringLiteral("*********"));
    EXPECT_EQ(j->Bases()[0]->objectName(), QStringLiteral("fb_0"));
    EXPECT_EQ(j->Bases()[1]->objectName(), QStringLiteral("fb_1"));
    // Uma segunda gravação não muda nada.
    j->GravarConfiguracao(Caminho());
    EXPECT_EQ(Ler(Caminho()).toStdString(), esperado.toStdString());
}

TEST_F(ArquivoJob, IdaEVoltaComQuadrosESenhasCifradas)
{
    PreencherExemplo(*j);
    j->GravarConfiguracao(Caminho());
    EXPECT_FALSE(Ler(Caminho()).contains("masterkey"));
    EXPECT_FALSE(Ler(Caminho()).contains("segredo"));

    auto k = Nova();
    EXPECT_FALSE(k->CarregarConfiguracao(Caminho()));
    EXPECT_EQ(k->MemoLinhaComando->toPlainText(), QStringLiteral("echo um\necho dois"));
    EXPECT_EQ(k->MemoBackup->toPlainText(), QStringLiteral("/dados/erp/\n_docs\n/home/suporte/documentos/*.odt"));
    EXPECT_EQ(k->EditDestino->toPlainText(), QStringLiteral("/backup/local/\n/mnt/rede/"));
    EXPECT_EQ(k->EditMascara->text(), QStringLiteral("YYYYMMDD"));
    EXPECT_EQ(k->EditSenhaZip->text(), QStringLiteral("segredo"));
    EXPECT_EQ(k->EditSenhaServidor->text(), QStringLiteral("ftp123"));
    EXPECT_EQ(k->EditEmailSenha->text(), QStringLiteral("mail#1"));
    EXPECT_EQ(k->EditUsuario->text(), QStringLiteral("cópia"));
    EXPECT_TRUE(k->CheckBoxDelLocal->isChecked());
    EXPECT_TRUE(k->CheckBoxRestore->isChecked());
    EXPECT_TRUE(k->CheckBoxModoPassivo->isChecked());
    EXPECT_EQ(k->PageControl1->currentIndex(), 0);
    EXPECT_TRUE(k->EditHost->isEnabled());
    EXPECT_EQ(TextosDasBases(*k),
              (QStringList{QStringLiteral("srv/3050:/dados/malvero.fdb -USER SYSDBA -PAS masterkey"),
                           QStringLiteral("/dados/estoque.fdb -USER SYSDBA -PAS quietbird")}));
    for (TfraFbBase *q : k->Bases()) {
        EXPECT_TRUE(q->objectName().isEmpty());
        EXPECT_EQ(q->EditSenha->text(), QString(q->FSenha.size(), QLatin1Char('*')));
    }
}

TEST_F(ArquivoJob, SemJobOuJobEstranhoDaOsPadroesComUmaBase)
{
    struct
    {
        const char *nome;
        QByteArray conteudo;
        bool criar;
    } const casos[] = {
        {"inexistente", {}, false},
        {"vazio", {}, true},
        {"binario",
         QByteArray("\x00\xff\xfe[zfrm\x00"
                    "Backup]\x01\x02=\x03\r\n\x80\x81",
                    22)
             + QByteArray(3000, '\xc3'),
         true},
        {"de outro programa", Crlf("[Geral]\nIdioma=pt\n[Janela]\nMemoBackup=/outro\n"), true},
        {"ini sem seções", Crlf("MemoBackup=/x\nEditMascara=AA\n"), true},
    };
    for (const auto &c : casos) {
        const QString arquivo = Caminho(QString::fromUtf8(c.nome));
        if (c.criar)
            Gravar(arquivo, c.conteudo);
        auto k = Nova();
        EXPECT_FALSE(k->CarregarConfiguracao(arquivo)) << c.nome;
        ASSERT_EQ(k->Bases().size(), 1) << c.nome;
        EXPECT_EQ(k->Bases()[0]->AsText(false), QStringLiteral("Servidor/3050:Malvero -USER SYSDBA")) << c.nome;
        EXPECT_EQ(k->EditMascara->text(), QStringLiteral("YYMMDDHHNN")) << c.nome;
        EXPECT_EQ(k->MemoBackup->toPlainText(), QStringLiteral("/opt/zmalvero/Usuario/")) << c.nome;
        EXPECT_TRUE(k->CheckBoxUsar7Zip->isChecked()) << c.nome;
        EXPECT_EQ(k->PageControl1->currentIndex(), 1) << c.nome;
        if (c.criar) {
            EXPECT_EQ(Ler(arquivo), c.conteudo) << c.nome << ": carregar não grava";
        }
    }
}

TEST_F(ArquivoJob, ValoresQueNaoServemDeixamOPadrao)
{
    Gravar(Caminho(), Crlf("[zfrmBackup]\n"
                           "CheckBoxUsar7Zip=sim\n"
                           "CheckBoxDelLocal=\n"
                           "CheckBoxHibernar=0x1\n"
                           "PageControl1=7\n"
                           "EditSenhaZip=!!não é base64@@\n"
                           "EditSenhaServidor===\n"
                           "[fb_0]\n"
                           "EditPorta=3051\n"
                           "EditSenha=%%%\n"));
    EXPECT_FALSE(j->CarregarConfiguracao(Caminho()));
    EXPECT_TRUE(j->CheckBoxUsar7Zip->isChecked());
    EXPECT_FALSE(j->CheckBoxDelLocal->isChecked());
    EXPECT_TRUE(j->CheckBoxHibernar->isChecked());
    EXPECT_EQ(j->PageControl1->currentIndex(), 1);
    ASSERT_EQ(j->Bases().size(), 1);
    EXPECT_EQ(j->Bases()[0]->EditPorta->text(), QStringLiteral("3051"));
    EXPECT_EQ(j->Bases()[0]->EditBase->text(), QStringLiteral("Malvero"));
    // Senha que não é Base64 dá um texto qualquer, sem erro; a janela segue gravável.
    EXPECT_NO_THROW(j->GravarConfiguracao(Caminho()));
}

TEST_F(ArquivoJob, SecoesDeBaseNaOrdemDoArquivoSemDiferencaDeCaixa)
{
    Gravar(Caminho(), Crlf("[FB_1]\nEditBase=/primeira.fdb\n"
                           "[zfrmBackup]\nEditMascara=YYYY\n"
                           "[Fb_0]\nEditBase=/segunda.fdb\nEditServidor=\n"
                           "[fbx]\nEditBase=/nao-e-base.fdb\n"));
    j->AdicionarBase();
    EXPECT_FALSE(j->CarregarConfiguracao(Caminho()));
    ASSERT_EQ(j->Bases().size(), 2);
    EXPECT_EQ(j->Bases()[0]->EditBase->text(), QStringLiteral("/primeira.fdb"));
    EXPECT_EQ(j->Bases()[0]->EditServidor->text(), QStringLiteral("Servidor"));
    EXPECT_EQ(j->Bases()[1]->AsText(false), QStringLiteral("/3050:/segunda.fdb -USER SYSDBA"));
}

TEST_F(ArquivoJob, SecaoDeBaseComNomeInvalidoParaACargaComErro)
{
    Gravar(Caminho(), Crlf("[zfrmBackup]\nEditMascara=YYYY\n"
                           "[fb_0]\nEditBase=/boa.fdb\n"
                           "[fb_ 1]\nEditBase=/ruim.fdb\n"
                           "[fb_2]\nEditBase=/depois.fdb\n"));
    try {
        j->CarregarConfiguracao(Caminho());
        ADD_FAILURE() << "a carga devia parar";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("fb_ 1"))) << e.Mensagem().toStdString();
    }
    // As bases já criadas ficam.
    ASSERT_EQ(j->Bases().size(), 1);
    EXPECT_EQ(j->Bases()[0]->EditBase->text(), QStringLiteral("/boa.fdb"));
    EXPECT_EQ(j->EditMascara->text(), QStringLiteral("YYYY"));
}

TEST_F(ArquivoJob, FormatoAntigoViraBasesEOJobContaComoMudado)
{
    Gravar(Caminho(), Crlf("[zfrmBackup]\n"
                           "MemoFirebird=srv/3050:C:\\Dados\\malvero.fdb{#13#10}{#13#10}"
                           "C:\\Dados\\outra.fdb -USER joao -PAS segredo{#13#10}\n"
                           "EditMascara=YYYY\n"
                           "[fb_0]\nEditBase=/secao.fdb\nEditSenha=\n"));
    EXPECT_TRUE(j->CarregarConfiguracao(Caminho()));
    const QString senhaPadrao = zConfiguracoes::SenhaAdministradorPadrao();
    EXPECT_EQ(TextosDasBases(*j),
              (QStringList{QStringLiteral("Servidor/3050:/secao.fdb -USER SYSDBA"),
                           QStringLiteral("srv/3050:C:\\Dados\\malvero.fdb -USER SYSDBA -PAS ") + senhaPadrao,
                           QStringLiteral(" -USER SYSDBA -PAS ") + senhaPadrao,
                           QStringLiteral("C:\\Dados\\outra.fdb -USER joao -PAS segredo")}));
    // Senhas convertidas também ficam mascaradas.
    EXPECT_EQ(j->Bases()[3]->EditSenha->text(), QStringLiteral("*******"));

    j->GravarConfiguracao(Caminho());
    const TzIniArquivo ini(Caminho());
    EXPECT_FALSE(ini.ExisteChave(QStringLiteral("zfrmBackup"), QStringLiteral("MemoFirebird")));
    EXPECT_EQ(ini.Secoes(), (QStringList{QStringLiteral("zfrmBackup"), QStringLiteral("fb_0"), QStringLiteral("fb_1"),
                                         QStringLiteral("fb_2"), QStringLiteral("fb_3")}));
    auto k = Nova();
    EXPECT_FALSE(k->CarregarConfiguracao(Caminho()));
    EXPECT_EQ(TextosDasBases(*k), TextosDasBases(*j));
}

TEST_F(ArquivoJob, FormatoAntigoSozinhoTrocaAsBasesExistentes)
{
    Gravar(Caminho(), Crlf("[zfrmBackup]\nMemoFirebird=srv:C:\\Dados\\m.fdb -pas x\n"));
    j->AdicionarBase();
    EXPECT_TRUE(j->CarregarConfiguracao(Caminho()));
    EXPECT_EQ(TextosDasBases(*j), QStringList{QStringLiteral("/srv:C:\\Dados\\m.fdb -USER SYSDBA -PAS x")});
}

TEST_F(ArquivoJob, GravarMantemOLugarDaJanelaEPoeAsBasesNoFim)
{
    Gravar(Caminho(), Crlf("; comentário\n"
                           "[Antes]\nk=1\n"
                           "[fb_0]\nEditBase=/velha.fdb\n"
                           "[zfrmBackup]\nChaveDeOutraVersao=x\nEditMascara=YYYY\nMemoFirebird=\n"
                           "[Depois]\ny=2\n"
                           "[fb_7]\nEditBase=/sobra.fdb\n"));
    j->CarregarConfiguracao(Caminho());
    ASSERT_EQ(j->Bases().size(), 2);
    j->GravarConfiguracao(Caminho());
    const TzIniArquivo ini(Caminho());
    EXPECT_EQ(ini.Secoes(), (QStringList{QStringLiteral("Antes"), QStringLiteral("zfrmBackup"),
                                         QStringLiteral("Depois"), QStringLiteral("fb_0"), QStringLiteral("fb_1")}));
    const QStringList chaves = ini.Chaves(QStringLiteral("zfrmBackup"));
    ASSERT_GE(chaves.size(), 3);
    EXPECT_EQ(chaves[0], QStringLiteral("ChaveDeOutraVersao"));
    EXPECT_EQ(chaves[1], QStringLiteral("EditMascara"));
    EXPECT_FALSE(chaves.contains(QStringLiteral("MemoFirebird")));
    EXPECT_EQ(ini.Ler(QStringLiteral("Depois"), QStringLiteral("y")), QStringLiteral("2"));
    EXPECT_EQ(ini.Ler(QStringLiteral("fb_1"), QStringLiteral("EditBase")), QStringLiteral("/sobra.fdb"));
}

TEST_F(ArquivoJob, TirarASegundaDeTresBasesDeixaDuasSecoes)
{
    Base(*j, "a", "", "/a.fdb", "SYSDBA", "1");
    Base(*j, "b", "", "/b.fdb", "SYSDBA", "2");
    Base(*j, "c", "", "/c.fdb", "SYSDBA", "3");
    j->GravarConfiguracao(Caminho());
    j->Bases()[1]->EditBase->setFocus();
    j->ButtonDelClick();
    j->GravarConfiguracao(Caminho());
    const TzIniArquivo ini(Caminho());
    EXPECT_EQ(ini.Secoes(),
              (QStringList{QStringLiteral("zfrmBackup"), QStringLiteral("fb_0"), QStringLiteral("fb_1")}));
    EXPECT_EQ(ini.Ler(QStringLiteral("fb_1"), QStringLiteral("EditBase")), QStringLiteral("/c.fdb"));
    auto k = Nova();
    k->CarregarConfiguracao(Caminho());
    EXPECT_EQ(TextosDasBases(*k), (QStringList{QStringLiteral("a:/a.fdb -USER SYSDBA -PAS 1"),
                                               QStringLiteral("c:/c.fdb -USER SYSDBA -PAS 3")}));
}

TEST_F(ArquivoJob, SemBasesOJobNaoTemSecoesDeBase)
{
    Base(*j, "a", "", "/a.fdb", "SYSDBA", "1");
    j->GravarConfiguracao(Caminho());
    j->Bases()[0]->EditBase->setFocus();
    j->ButtonDelClick();
    j->GravarConfiguracao(Caminho());
    EXPECT_EQ(TzIniArquivo(Caminho()).Secoes(), QStringList{QStringLiteral("zfrmBackup")});
    auto k = Nova();
    k->CarregarConfiguracao(Caminho());
    EXPECT_TRUE(k->Bases().isEmpty());
}

TEST_F(ArquivoJob, NaoAGravarNaoGravaNadaEOJobContinuaMudado)
{
    j->IniciarJob({Caminho()});
    j->EditMascara->setText(QStringLiteral("DDMM"));
    Roteiro().Responder(Botao::Nao, QStringLiteral("Gravar Origem/Destino?\n") + Caminho());
    EXPECT_TRUE(j->close());
    EXPECT_FALSE(QFile::exists(Caminho()));
    EXPECT_TRUE(j->Alterado());
}

TEST_F(ArquivoJob, SimESobrescreverGravaNoMesmoArquivo)
{
    j->IniciarJob({Caminho()});
    j->AdicionarBase();
    j->EditMascara->setText(QStringLiteral("DDMM"));
    Roteiro()
        .Responder(Botao::Sim, QStringLiteral("Gravar Origem/Destino?"))
        .Responder(Botao::Sim, QStringLiteral("Sobrescrever arquivo?\n") + Caminho());
    EXPECT_TRUE(j->close());
    EXPECT_TRUE(TzIniArquivo(Caminho()).ExisteSecao(QStringLiteral("fb_0")));
    EXPECT_FALSE(j->Alterado());
}

TEST_F(ArquivoJob, NaoSobrescreverGravaComOutroNomeEDepoisPerguntaPeloNovo)
{
    Gravar(Caminho(), Crlf("[zfrmBackup]\nEditMascara=YYYY\n"));
    const QByteArray antigo = Ler(Caminho());
    j->IniciarJob({Caminho()});
    const QString titulo = j->windowTitle();
    j->EditMascara->setText(QStringLiteral("DDMMYY"));
    const QString novo = Caminho(QStringLiteral("novo.zbk"));
    Roteiro()
        .Responder(Botao::Sim, QStringLiteral("Gravar Origem/Destino?"))
        .Responder(Botao::Nao, QStringLiteral("Sobrescrever arquivo?"))
        .ResponderArquivo(novo);
    j->SalvarConfiguracao();
    ASSERT_EQ(Roteiro().dialogos.size(), 1);
    const zDialogos::DialogoArquivo d = Roteiro().dialogos[0];
    EXPECT_EQ(d.modo, zDialogos::DialogoArquivo::Modo::Salvar);
    EXPECT_EQ(d.inicial, Caminho());
    EXPECT_EQ(d.extensaoPadrao, QStringLiteral("zbk"));
    EXPECT_EQ(Ler(Caminho()), antigo);
    EXPECT_EQ(TzIniArquivo(novo).Ler(QStringLiteral("zfrmBackup"), QStringLiteral("EditMascara")),
              QStringLiteral("DDMMYY"));
    EXPECT_EQ(j->NomeArquivo(), novo);
    EXPECT_EQ(j->windowTitle(), titulo);
    EXPECT_FALSE(j->Alterado());
    Roteiro().Verificar();

    // Cancelar o diálogo não grava.
    j->EditMascara->setText(QStringLiteral("HHNN"));
    Roteiro()
        .Responder(Botao::Sim, QStringLiteral("Gravar Origem/Destino?\n") + novo)
        .Responder(Botao::Nao, QStringLiteral("Sobrescrever arquivo?\n") + novo)
        .ResponderArquivo(std::nullopt);
    EXPECT_TRUE(j->close());
    EXPECT_EQ(TzIniArquivo(novo).Ler(QStringLiteral("zfrmBackup"), QStringLiteral("EditMascara")),
              QStringLiteral("DDMMYY"));
    EXPECT_TRUE(j->Alterado());
}

TEST_F(ArquivoJob, FalhaAoGravarMostraOErroEAJanelaFicaAberta)
{
    Gravar(Caminho(), Crlf("[zfrmBackup]\nEditMascara=YYYY\n[fb_0]\nEditBase=/a.fdb\n"));
    const QByteArray antigo = Ler(Caminho());
    QFile::setPermissions(Caminho(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString semPasta = Caminho(QStringLiteral("nao/existe/job.zbk"));

    for (const QString &arquivo : {Caminho(), semPasta}) {
        auto k = Nova();
        k->IniciarJob({arquivo});
        k->show();
        k->EditMascara->setText(QStringLiteral("DDMM"));
        k->AdicionarBase();
        Roteiro()
            .Responder(Botao::Sim, QStringLiteral("Gravar Origem/Destino?"))
            .Responder(Botao::Sim, QStringLiteral("Sobrescrever arquivo?"))
            .EsperarMensagem(arquivo);
        EXPECT_FALSE(k->close()) << arquivo.toStdString();
        EXPECT_TRUE(k->isVisible());
        EXPECT_TRUE(k->Alterado());
        ASSERT_EQ(Roteiro().mensagens.size(), 3);
        EXPECT_EQ(Roteiro().mensagens[2].tipo, zDialogos::Tipo::Erro);
        // Máscaras voltam depois da falha.
        for (TfraFbBase *q : k->Bases())
            EXPECT_EQ(q->EditSenha->text(), QString(q->FSenha.size(), QLatin1Char('*')));
        Roteiro().Verificar();
        // Fechada sem gravar: a próxima volta começa sem caixa pendente.
        Roteiro().Responder(Botao::Nao, QStringLiteral("Gravar Origem/Destino?"));
        EXPECT_TRUE(k->close());
        Roteiro().Verificar();
    }
    EXPECT_EQ(Ler(Caminho()), antigo);
    EXPECT_FALSE(QFileInfo::exists(semPasta));
}

// Uma pasta (ou um FIFO, um dispositivo) no lugar do job não é um job vazio: é um erro que
// nomeia o arquivo.
TEST_F(ArquivoJob, PastaNoLugarDoArquivoEErroComONomeENaoGrava)
{
    const QString pasta = Caminho(QStringLiteral("sou-pasta.zbk"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    try {
        j->CarregarConfiguracao(pasta);
        ADD_FAILURE();
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(pasta)) << e.what();
    }
    EXPECT_THROW(j->GravarConfiguracao(pasta), EzErro);
    EXPECT_TRUE(QFileInfo(pasta).isDir());
}

} // namespace

namespace {

TEST_F(ArquivoJob, JobSemAvisarFalhaLeDesmarcadoEAChaveNovaVemDepoisDasOutras)
{
    QByteArray antigo = Ler(QStringLiteral(ZM_FIXTURES "/backup/job-esperado.zbk"));
    antigo.replace("CheckBoxAvisarFalha=0\r\n", "");
    Gravar(Caminho(), antigo);
    j->CarregarConfiguracao(Caminho());
    EXPECT_FALSE(j->CheckBoxAvisarFalha->isChecked());

    j->CheckBoxAvisarFalha->setChecked(true);
    j->GravarConfiguracao(Caminho());
    const QByteArray gravado = Ler(Caminho());
    EXPECT_TRUE(gravado.contains("CheckBoxRestore=1\r\nCheckBoxAvisarFalha=1\r\nEditManterDias=\r\nCheckBoxVerificar="
                                 "1\r\nComboProtocolo.Items="))
        << gravado.toStdString();
}

} // namespace

namespace {

// A URL de monitoramento entra no fim do job só quando tem valor (um job sem ela sai com os
// mesmos bytes, como no teste do arquivo esperado); o job que já a tinha a guarda, também vazia.
TEST_F(ArquivoJob, UrlDeMonitoramentoNoFimSoQuandoTemValor)
{
    const QByteArray esperado = Ler(QStringLiteral(ZM_FIXTURES "/backup/job-esperado.zbk"));
    Gravar(Caminho(), esperado);
    j->CarregarConfiguracao(Caminho());
    EXPECT_EQ(j->EditUrlMonitoramento->text(), QString());
    j->GravarConfiguracao(Caminho());
    EXPECT_EQ(Ler(Caminho()), esperado);

    j->EditUrlMonitoramento->setText(QStringLiteral("https://hc-ping.com/abc"));
    j->GravarConfiguracao(Caminho());
    const TzIniArquivo ini(Caminho());
    EXPECT_EQ(ini.Chaves(QStringLiteral("zfrmBackup")).constLast(), QStringLiteral("EditUrlMonitoramento"));
    TzfrmBackup outra;
    outra.CarregarConfiguracao(Caminho());
    EXPECT_EQ(outra.EditUrlMonitoramento->text(), QStringLiteral("https://hc-ping.com/abc"));

    outra.EditUrlMonitoramento->clear();
    outra.GravarConfiguracao(Caminho());
    EXPECT_TRUE(Ler(Caminho()).contains("\r\nEditUrlMonitoramento=\r\n"));
}

// O protocolo: ausente (job antigo) é FTP; só a chave, escrita à mão, vale; outro texto é FTP;
// gravado, fica depois das outras chaves.
TEST_F(ArquivoJob, ProtocoloLidoDaChaveEGravadoNoFim)
{
    const QByteArray base = Ler(QStringLiteral(ZM_FIXTURES "/backup/job-esperado.zbk"));
    const qsizetype fimSecao = base.indexOf("ComboProtocolo.Items=");
    ASSERT_GT(fimSecao, 0);
    const QByteArray semProtocolo = base.left(fimSecao) + base.mid(base.indexOf("\r\n[fb_0]") + 2);
    struct Caso
    {
        const char *Linha;
        const char *Esperado;
    } casos[] = {{"", "FTP"},
                 {"ComboProtocolo=SFTP\r\n", "SFTP"},
                 {"ComboProtocolo=sftp\r\n", "SFTP"},
                 {"ComboProtocolo=s3\r\n", "S3"},
                 {"ComboProtocolo=SCP\r\n", "FTP"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Linha);
        QByteArray job = semProtocolo;
        job.insert(fimSecao, c.Linha);
        Gravar(Caminho(), job);
        j->CarregarConfiguracao(Caminho());
        EXPECT_EQ(j->ComboProtocolo->currentText(), QString::fromLatin1(c.Esperado));
        EXPECT_EQ(j->ComboProtocolo->count(), 3);
    }
    j->ComboProtocolo->setCurrentIndex(1);
    j->GravarConfiguracao(Caminho());
    EXPECT_TRUE(Ler(Caminho()).contains("CheckBoxVerificar=1\r\nComboProtocolo.Items=FTP{#13#10}SFTP\r\n"
                                        "ComboProtocolo.ItemIndex=1\r\nComboProtocolo=SFTP\r\n\r\n[fb_0]"))
        << Ler(Caminho()).toStdString();
}

// O rótulo que a página mostra ao lado da caixa.
QString Rotulo(const TzfrmBackup &_AJ, const QWidget *_ACaixa)
{
    for (const QLabel *l : _AJ.TabSheet1->findChildren<QLabel *>())
        if (l->buddy() == _ACaixa)
            return l->text();
    return {};
}

// As chaves do S3: um job que não usa o S3 nem as tinha fica com os mesmos bytes (também os
// itens do protocolo); com o S3 elas vão no fim, voltam lidas, e um job sem elas lido depois
// volta aos padrões, não aos valores do job aberto antes.
TEST_F(ArquivoJob, ChavesDoS3SoNoJobQueUsaOS3)
{
    const QByteArray base = Ler(QStringLiteral(ZM_FIXTURES "/backup/job-esperado.zbk"));
    Gravar(Caminho(), base);
    j->CarregarConfiguracao(Caminho());
    j->ComboProtocolo->setCurrentText(QStringLiteral("S3"));
    j->EditRegiao->setText(QStringLiteral("sa-east-1"));
    j->CheckBoxS3Caminho->setChecked(false);
    j->EditImutavelDias->setText(QStringLiteral("7"));
    j->GravarConfiguracao(Caminho());
    EXPECT_TRUE(Ler(Caminho()).contains("CheckBoxVerificar=1\r\nComboProtocolo.Items=FTP{#13#10}SFTP{#13#10}S3\r\n"
                                        "ComboProtocolo.ItemIndex=2\r\nComboProtocolo=S3\r\nEditRegiao=sa-east-1\r\n"
                                        "CheckBoxS3Caminho=0\r\nEditImutavelDias=7\r\n\r\n[fb_0]"))
        << Ler(Caminho()).toStdString();

    TzfrmBackup outra;
    outra.CarregarConfiguracao(Caminho());
    EXPECT_TRUE(outra.UsaS3());
    EXPECT_EQ(outra.EditRegiao->text(), QStringLiteral("sa-east-1"));
    EXPECT_FALSE(outra.CheckBoxS3Caminho->isChecked());
    EXPECT_EQ(outra.EditImutavelDias->text(), QStringLiteral("7"));
    // Com o S3 as caixas do FTP dizem o que guardam.
    EXPECT_EQ(Rotulo(outra, outra.EditHost), QStringLiteral("Endpoint"));
    EXPECT_EQ(Rotulo(outra, outra.EditSenhaServidor), QStringLiteral("Chave secreta"));
    EXPECT_TRUE(outra.EditRegiao->isEnabled());
    EXPECT_FALSE(outra.CheckBoxModoPassivo->isEnabled());

    // O job sem as chaves, aberto na mesma janela: padrões, e gravado com os mesmos bytes.
    Gravar(Caminho(QStringLiteral("ftp.zbk")), base);
    outra.CarregarConfiguracao(Caminho(QStringLiteral("ftp.zbk")));
    EXPECT_FALSE(outra.UsaS3());
    EXPECT_EQ(outra.EditRegiao->text(), QStringLiteral("us-east-1"));
    EXPECT_TRUE(outra.CheckBoxS3Caminho->isChecked());
    EXPECT_EQ(outra.EditImutavelDias->text(), QStringLiteral("0"));
    EXPECT_FALSE(outra.EditRegiao->isEnabled());
    EXPECT_EQ(Rotulo(outra, outra.EditHost), QStringLiteral("Host (Nome ou IP)"));
    outra.GravarConfiguracao(Caminho(QStringLiteral("ftp.zbk")));
    EXPECT_EQ(Ler(Caminho(QStringLiteral("ftp.zbk"))), base);

    // Voltar ao FTP não apaga o que o job já tinha.
    outra.CarregarConfiguracao(Caminho());
    outra.ComboProtocolo->setCurrentText(QStringLiteral("FTP"));
    outra.GravarConfiguracao(Caminho());
    EXPECT_TRUE(Ler(Caminho()).contains("ComboProtocolo=FTP\r\nEditRegiao=sa-east-1\r\n"))
        << Ler(Caminho()).toStdString();
}

// Dias do Object Lock que não são um número recusam a gravação e a execução.
TEST_F(ArquivoJob, ImutavelDiasQueNaoServeRecusado)
{
    j->EditImutavelDias->setText(QStringLiteral("sete"));
    EXPECT_THROW(j->GravarConfiguracao(Caminho()), EzErro);
    EXPECT_FALSE(QFile::exists(Caminho()));
}

} // namespace

namespace {

// Cada job de exemplo, aberto na janela e gravado por cima, sai com os bytes de antes, e a
// janela mostra o job que a leitura dá.
TEST_F(ArquivoJob, ExemplosAbertosEGravadosPelaJanela)
{
    const QString pasta = QStringLiteral(ZM_FIXTURES "/backup/jobs/");
    const QStringList exemplos = QDir(pasta).entryList({QStringLiteral("*.gravado.zbk")}, QDir::Files, QDir::Name);
    ASSERT_GE(exemplos.size(), 10);
    for (const QString &gravado : exemplos) {
        const QString nome = gravado.chopped(QStringLiteral(".gravado.zbk").size()) + QStringLiteral(".zbk");
        SCOPED_TRACE(nome.toStdString());
        const QString arquivo = Caminho(nome);
        if (QFile::exists(pasta + nome))
            Gravar(arquivo, Ler(pasta + nome));
        auto k = Nova();
        k->CarregarConfiguracao(arquivo);
        EXPECT_EQ(k->JobDaJanela(), LerJob(TzIniArquivo(arquivo)));
        k->GravarConfiguracao(arquivo);
        EXPECT_EQ(Ler(arquivo).toStdString(), Ler(pasta + gravado).toStdString());
    }
}

// O valor de cada controle de valor da janela, na ordem em que estão nela.
QStringList Controles(const TzfrmBackup &_AJ)
{
    QStringList r;
    for (const QWidget *w : _AJ.findChildren<QWidget *>()) {
        const QString n = w->objectName();
        if (const auto *e = qobject_cast<const QLineEdit *>(w))
            r << n + QLatin1Char('=') + e->text();
        else if (const auto *m = qobject_cast<const QPlainTextEdit *>(w))
            r << n + QLatin1Char('=') + m->toPlainText();
        else if (const auto *c = qobject_cast<const QCheckBox *>(w))
            r << n + QLatin1Char('=') + QString::number(c->isChecked());
        else if (const auto *b = qobject_cast<const QComboBox *>(w))
            r << n + QLatin1Char('=') + b->currentText();
        else if (const auto *t = qobject_cast<const QTabWidget *>(w))
            r << n + QLatin1Char('=') + QString::number(t->currentIndex());
    }
    return r;
}

// Janela -> job -> outra janela: cada controle volta como estava, também os que não têm o
// padrão, e as senhas dos quadros (mascaradas nas duas).
TEST_F(ArquivoJob, IdaEVoltaJanelaJobJanela)
{
    const TzJobBackup job = JobCompleto();
    j->MostrarJob(job);
    EXPECT_EQ(j->JobDaJanela(), job);
    EXPECT_EQ(j->EditHost->text(), job.HostServidor);
    EXPECT_EQ(j->EditUsuario->text(), job.UsuarioServidor);
    EXPECT_EQ(j->EditDiretorio->text(), job.PastaServidor);
    EXPECT_EQ(j->Bases()[0]->EditSenha->text(), QStringLiteral("**"));

    auto k = Nova();
    k->MostrarJob(j->JobDaJanela());
    EXPECT_EQ(Controles(*k), Controles(*j));
    EXPECT_EQ(TextosDasBases(*k), TextosDasBases(*j));
}

} // namespace
