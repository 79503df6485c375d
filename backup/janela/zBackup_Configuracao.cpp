#include "backup/janela/zBackup_U.h"

#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zMonitoramento.h"
#include "backup/execucao/zLinhaFirebirdAntiga.h"
#include "backup/janela/fraFbBase_U.h"
#include "backup/retencao/zRetencao.h"
#include "shared/widgets/U_Funcoes.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"
#include "shared/zIniArquivo.h"
#include "shared/zUtilTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString ChaveFirebirdAntiga = QStringLiteral("MemoFirebird");
const QString ChaveVerificar = QStringLiteral("CheckBoxVerificar");
const QString ChaveProtocolo = QStringLiteral("ComboProtocolo");

// Na ordem em que entraram no job.
QStringList ChavesNoFim()
{
    return {ChaveManterDias, ChaveVerificar, ChaveProtocolo + QStringLiteral(".Items"),
            ChaveProtocolo + QStringLiteral(".ItemIndex"), ChaveProtocolo};
}

// Os itens são sempre os mesmos e o texto da chave decide (um job sem ela, ou escrito à mão só com
// ela, também): ausente ou outro texto é FTP.
void LerProtocolo(QComboBox *_ACombo, const QString &_AValor)
{
    _ACombo->clear();
    _ACombo->addItems(TextosProtocolos());
    _ACombo->setCurrentIndex(static_cast<int>(ProtocoloDoTexto(_AValor)));
}

// As do S3, na ordem em que entraram; só num job que usa o S3 ou que já as tinha.
QStringList ChavesS3()
{
    return {QStringLiteral("EditRegiao"), QStringLiteral("CheckBoxS3Caminho"), QStringLiteral("EditImutavelDias")};
}

// Uma chave ausente não mexe na caixa: sem isto ficaria o valor do job aberto antes.
void PadroesS3(const TzfrmBackup &_AJanela, const TzIniArquivo &_AIni)
{
    const QString s = _AJanela.objectName();
    if (!_AIni.ExisteChave(s, _AJanela.EditRegiao->objectName()))
        _AJanela.EditRegiao->setText(QStringLiteral("us-east-1"));
    if (!_AIni.ExisteChave(s, _AJanela.CheckBoxS3Caminho->objectName()))
        _AJanela.CheckBoxS3Caminho->setChecked(true);
    if (!_AIni.ExisteChave(s, _AJanela.EditImutavelDias->objectName()))
        _AJanela.EditImutavelDias->setText(QStringLiteral("0"));
}

bool EhSecaoBase(const QString &_ASecao) { return _ASecao.startsWith(QLatin1String("fb_"), Qt::CaseInsensitive); }

// Nome de componente: letra ou "_" e depois letras, dígitos ou "_".
void ConferirNomeComponente(const QString &_ANome)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valido.match(_ANome).hasMatch())
        throw EzErro(QStringLiteral("\"%1\" não é um nome de componente válido.").arg(_ANome));
}

QByteArray LerBytes(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EzErro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(_AArquivo, f.errorString()));
    return f.readAll();
}

void GravarBytes(const QString &_AArquivo, const QByteArray &_ABytes)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(_ABytes) != _ABytes.size())
        throw EzErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(_AArquivo, f.errorString()));
}

} // namespace

TfraFbBase *TzfrmBackup::NovaBaseCarregada(const QString &_ANomeSecao, const TzIniArquivo &_AIni)
{
    TfraFbBase *q = AdicionarBase();
    q->setObjectName(_ANomeSecao);
    LerComponentes(q, _AIni);
    q->setObjectName(QString());
    q->OcultarSenha();
    return q;
}

bool TzfrmBackup::CarregarConfiguracao(const QString &_AArquivo)
{
    // Um FIFO, um dispositivo ou um arquivo enorme não é um job: erro com o nome, não um job vazio.
    ConferirArquivoIni(_AArquivo);
    TzIniArquivo ini;
    try {
        ini = TzIniArquivo(_AArquivo);
    } catch (const EzErro &) {
        // Arquivo que não se lê carrega como vazio.
    }
    return AplicarConfiguracao(std::move(ini));
}

bool TzfrmBackup::AplicarConfiguracao(TzIniArquivo _AIni)
{
    try {
        LerComponentes(this, _AIni);
        LerProtocolo(ComboProtocolo, _AIni.Ler(objectName(), ChaveProtocolo));
    } catch (const EzErro &) {
        // Um valor que não se lê conta como o arquivo ilegível: carrega como vazio.
        _AIni = TzIniArquivo();
    }
    PadroesS3(*this, _AIni);
    AplicarRegraFTP();
    if (!_AIni.ExisteSecao(objectName())) {
        AdicionarBase();
        return false;
    }
    // Um job de antes da verificação segue como era; só um job novo nasce com ela.
    if (!_AIni.ExisteChave(objectName(), ChaveVerificar))
        CheckBoxVerificar->setChecked(false);

    const QStringList secoes = _AIni.Secoes();
    const QString antigo = _AIni.Ler(objectName(), ChaveFirebirdAntiga);
    bool limpou = false;
    auto limparUmaVez = [&] {
        if (!limpou)
            DestruirBases();
        limpou = true;
    };

    for (const QString &s : secoes) {
        if (!EhSecaoBase(s))
            continue;
        ConferirNomeComponente(s);
        limparUmaVez();
        NovaBaseCarregada(s, _AIni);
    }

    bool convertido = false;
    for (const QString &linha : LinhasDoTexto(DecodificarQuebras(antigo))) {
        limparUmaVez();
        const TzLinhaFirebirdAntiga l = LerLinhaFirebirdAntiga(linha);
        TfraFbBase *q = AdicionarBase();
        q->EditServidor->setText(l.Servidor);
        q->EditPorta->setText(l.Porta);
        q->EditBase->setText(l.Base);
        if (l.Usuario)
            q->EditUser->setText(*l.Usuario);
        if (l.Senha)
            q->EditSenha->setText(*l.Senha);
        q->OcultarSenha();
        convertido = true;
    }
    return convertido;
}

void TzfrmBackup::SalvarConfiguracao()
{
    if (FModoAutomatico)
        return;
    // "Não" fecha sempre, também com um valor que não serve: é assim que ele se descarta.
    if (zDialogos::PerguntarSimNao(QStringLiteral("Gravar Origem/Destino?\n") + FNomeArquivo, false, this)
        != zDialogos::Botao::Sim)
        return;
    ExigirCamposValidos(false);
    if (zDialogos::PerguntarSimNao(QStringLiteral("Sobrescrever arquivo?\n") + FNomeArquivo, false, this)
        == zDialogos::Botao::Sim) {
        GravarConfiguracao(FNomeArquivo);
        return;
    }
    const std::optional<QString> novo =
        zDialogos::SalvarArquivo(QStringLiteral("Salvar como"), FNomeArquivo, QStringLiteral("Todos os arquivos (*)"),
                                 QStringLiteral("zbk"), this);
    if (!novo)
        return;
    FNomeArquivo = *novo;
    GravarConfiguracao(FNomeArquivo);
}

void TzfrmBackup::GravarSecoesBases(const QString &_AArquivo)
{
    for (TfraFbBase *q : Bases())
        q->setObjectName(QString());
    {
        TzIniArquivo ini(_AArquivo);
        for (const QString &s : ini.Secoes())
            if (EhSecaoBase(s))
                ini.ApagarSecao(s);
        ini.Salvar();
    }
    int i = 0;
    for (TfraFbBase *q : Bases()) {
        q->setObjectName(QStringLiteral("fb_") + QString::number(i++));
        TzSenhaVisivel senha(q);
        GravarComponentes(q, _AArquivo);
    }
}

void TzfrmBackup::GravarConfiguracao(const QString &_AArquivo)
{
    // Um valor que não serve não vai para o job: a execução sem ninguém olhando o recusaria.
    ExigirCamposValidos(false);
    // Os passos gravam o arquivo várias vezes; rodam numa cópia e o job é trocado de uma vez
    // no fim, para que um corte no meio (disco cheio, processo morto) deixe o antigo inteiro.
    TzIniArquivo job(_AArquivo);
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw EzErro(QStringLiteral("Não foi possível criar a pasta temporária: %1").arg(pasta.errorString()));
    const QString copia = pasta.filePath(QStringLiteral("job.zbk"));
    if (QFile::exists(_AArquivo))
        GravarBytes(copia, job.Bytes());

    GravarComponentes(this, copia);
    GravarSecoesBases(copia);
    {
        TzIniArquivo ini(copia);
        ini.ApagarChave(objectName(), ChaveFirebirdAntiga);
        // Chaves novas: depois das que os jobs já tinham, também num arquivo novo.
        const bool s3 = UsaS3();
        for (const QString &chave : ChavesNoFim()) {
            QString valor = ini.Ler(objectName(), chave);
            // Os itens só ganham o S3 num job que o usa: os de FTP e SFTP ficam com os mesmos bytes.
            if (chave.endsWith(QLatin1String(".Items")) && !s3)
                valor = CodificarQuebras(TextosProtocolos().mid(0, 2).join(QStringLiteral("\r\n")));
            ini.ApagarChave(objectName(), chave);
            ini.Gravar(objectName(), chave, valor);
        }
        // A seguinte só entra quando tem valor ou o job já a tinha: um job sem ela é gravado
        // com os mesmos bytes de antes.
        const bool tinha = job.ExisteChave(objectName(), ChaveUrlMonitoramento);
        const QString url = ini.Ler(objectName(), ChaveUrlMonitoramento);
        ini.ApagarChave(objectName(), ChaveUrlMonitoramento);
        if (tinha || !url.isEmpty())
            ini.Gravar(objectName(), ChaveUrlMonitoramento, url);
        // As do S3 por último: um job de FTP que nunca as teve fica com os mesmos bytes.
        for (const QString &chave : ChavesS3()) {
            const QString valor = ini.Ler(objectName(), chave);
            const bool tinhaS3 = job.ExisteChave(objectName(), chave);
            ini.ApagarChave(objectName(), chave);
            if (tinhaS3 || s3)
                ini.Gravar(objectName(), chave, valor);
        }
        ini.Salvar();
    }

    job.CarregarBytes(LerBytes(copia));
    job.Salvar();
    FChanged = false;
}
