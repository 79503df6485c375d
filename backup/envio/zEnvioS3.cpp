/*
 * Copies local files one by one to an S3 bucket and checks each stored object against hashes
 * computed from the bytes read here. A single TzEnvioS3 serves the whole run: FalhasEnvioS3 has it
 * clear old multipart uploads, test Object Lock and then send each name. Small files take one PUT
 * and larger ones go in parts, and both routes end in Conferir. FPendentes mirrors the registry on
 * disk, so LimparPendentes has to load it before EmPartes adds entries and saves the list again.
 * Failures travel as exceptions up to FalhasEnvioS3, which turns them into entries of the returned
 * list.
 */
#include "backup/envio/zEnvioS3.h"

#include "backup/envio/zPendentesS3.h"
#include "backup/execucao/zFalhaArquivo.h"
#include "platform/zConfiguracoes.h"

#include <QCryptographicHash>
#include <QFile>
#include <chrono>
#include <thread>

namespace {

void Avisar(const std::function<void(const QString &)> &_AEvento, const QString &_ATexto)
{
    if (_AEvento)
        _AEvento(_ATexto);
}

void Marcar(const std::function<void(bool)> &_AEvento, bool _AValor)
{
    if (_AEvento)
        _AEvento(_AValor);
}

QString Md5Hex(const QByteArray &_ADados)
{
    return QString::fromLatin1(QCryptographicHash::hash(_ADados, QCryptographicHash::Md5).toHex());
}

// Uma falha que outra tentativa pode vencer volta a ser tentada, com esperas que crescem
// (TentativasEnvio, EsperaTentativasEnvio); uma recusa sai na hora.
template <typename F> auto ComTentativas(F &&_AAcao) -> decltype(_AAcao())
{
    // The action may run several times, so it must be repeatable from the same data. Exceptions
    // other than EzFalhaS3 leave at once. The wait blocks this thread and grows linearly: with 3
    // attempts and a base of 5 s, it sleeps 5 s, then 10 s, and the third failure is rethrown.
    const int tentativas = zConfiguracoes::TentativasEnvio();
    const int espera = zConfiguracoes::EsperaTentativasEnvio();
    for (int i = 1;; ++i) {
        try {
            return _AAcao();
        } catch (const EzFalhaS3 &e) {
            if (i >= tentativas || !e.Passageira())
                throw;
        }
        std::this_thread::sleep_for(std::chrono::seconds(espera * i));
    }
}

// Uma falha do bucket inteiro (endereço, conexão, assinatura, chave, bucket, acesso): os
// arquivos seguintes falhariam igual, e a etapa para com uma linha só.
bool FalhaDoBucket(const EzFalhaS3 &_AErro)
{
    // Status 0 means that no HTTP answer came, so the next file would meet the same obstacle. Any
    // other failure outside the list of codes is charged to one file and the loop in FalhasEnvioS3
    // goes on.
    const TzFalhaS3 &f = _AErro.Falha();
    static const QStringList codigos{QStringLiteral("SignatureDoesNotMatch"), QStringLiteral("InvalidAccessKeyId"),
                                     QStringLiteral("RequestTimeTooSkewed"), QStringLiteral("NoSuchBucket"),
                                     QStringLiteral("AccessDenied")};
    return f.Status == 0 || codigos.contains(f.Codigo);
}

// Holds the state of one run: the client, the lock date, the pending uploads and the byte count of
// the current file. The progress callback captures this, so an instance must stay where it was
// built and not be copied or moved.
class TzEnvioS3
{
public:
    TzEnvioS3(const TzParametrosS3 &_AP, const TzEventosS3 &_AE)
        : FParametros(_AP),
          FEventos(_AE),
          FCliente(ClienteS3(_AP)),
          FParte(_AP.TamanhoParte > 0 ? _AP.TamanhoParte : zConfiguracoes::ParteEnvioS3MiB() * 1024 * 1024)
    {
        // The client's count is added to the parts already confirmed, so the event reports a
        // position in the file and not in the request. With 8 MiB parts, the third one starts from
        // 16777216. When a part is repeated, the reported position can go back.
        FCliente.AoProgredir = [this](int64_t _ABytes) {
            if (FEventos.Progresso)
                FEventos.Progresso(FJaEnviado + _ABytes);
        };
        // The date is fixed once, in UTC, so the files of a run share the same lock limit. With 0
        // days FTrava.Ate stays invalid, and that is what the other methods test to know whether a
        // lock was asked for.
        if (_AP.ImutavelDias > 0)
            FTrava = {zConfiguracoes::ModoImutavelS3(), QDateTime::currentDateTimeUtc().addDays(_AP.ImutavelDias)};
    }

    void ConferirObjectLock()
    {
        // Without a lock request the first test ends the expression and the server is not asked.
        // With one, a bucket lacking Object Lock stops the step before any file is sent.
        if (FTrava.Ate.isValid() && !ComTentativas([&] { return FCliente.ComObjectLock(); }))
            throw EzErro(
                QStringLiteral("O bucket não tem Object Lock (%1): \"Imutável por (dias)\" precisa de um bucket "
                               "criado com Object Lock; crie outro assim, ou ponha 0.")
                    .arg(FCliente.Destino().Descricao()));
    }

    // O que uma execução morta deixou neste destino: abortado e tirado do registro. Os de outro
    // destino ficam registrados (este login pode não ser o deles).
    void LimparPendentes(TzFalhasExecucao &_AErros)
    {
        const TzLeituraPendentesS3 lidos = LerPendentesS3(FParametros.ArquivoPendentes);
        if (!lidos.Erro.isEmpty()) {
            _AErros.Adicionar(TzEtapaFalha::S3, lidos.Erro);
            return;
        }
        FPendentes = lidos.Pendentes;
        // The loop walks the list that was read, not FPendentes, because Abortar removes entries
        // from FPendentes through Esquecer and would invalidate the iteration.
        for (const TzPendenteS3 &p : lidos.Pendentes)
            if (DesteDestino(p))
                Abortar(p);
    }

    TzEnviadoS3 Enviar(const QString &_ALocal, const QString &_ANome)
    {
        QFile f(_ALocal);
        if (!f.open(QIODevice::ReadOnly))
            throw EzErro(TextoFalhaAbrirArquivo(_ALocal));
        TzEnviadoS3 e{_ANome, FCliente.Destino().Chave(_ANome), {}, {}, f.size()};
        // Reset before the Inicio event and before either route: the progress callback and the
        // loop in EmPartes both count from it.
        FJaEnviado = 0;
        if (FEventos.Inicio)
            FEventos.Inicio(e.Tamanho);
        QString esperada;
        TzGravadoS3 g;
        // A file of exactly FParte bytes still goes in one PUT; one byte more makes two parts, the
        // second with a single byte. An empty file must come this way too, since the loop in
        // EmPartes would send no part for it.
        if (e.Tamanho <= FParte) {
            const QByteArray dados = Ler(f, e.Tamanho, _ALocal);
            esperada = Md5Hex(dados);
            g = ComTentativas([&] { return FCliente.Colocar(e.Chave, dados, FTrava); });
            // This is thrown as EzErro, outside ComTentativas, so a different ETag is not retried
            // and counts against this file alone.
            if (g.ETag != esperada)
                throw EzErro(QStringLiteral("O servidor S3 (%1) guardou %2 com outra ETag (%3, esperada %4).")
                                 .arg(FCliente.Destino().Descricao(), e.Chave, g.ETag, esperada));
        } else {
            g = EmPartes(f, _ALocal, e, esperada);
        }
        // The ETag kept is the one computed from the local bytes, so Conferir compares the server
        // with what was read here and not with its own earlier answer.
        e.ETag = esperada;
        e.Versao = g.Versao;
        Conferir(e);
        return e;
    }

private:
    bool DesteDestino(const TzPendenteS3 &_AP) const
    {
        const TzDestinoS3 &d = FCliente.Destino();
        return _AP.Endpoint == d.Endpoint && _AP.Bucket == d.Bucket;
    }

    QByteArray Ler(QFile &_AArquivo, qint64 _ATamanho, const QString &_ALocal)
    {
        // Reads go on from the current position, which is how successive calls walk through the
        // parts. A short read, such as a file truncated while being sent, is an error, because the
        // size was fixed when the file was opened.
        const QByteArray dados = _AArquivo.read(_ATamanho);
        if (dados.size() != _ATamanho)
            throw EzErro(
                QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(_ALocal, _AArquivo.errorString()));
        return dados;
    }

    TzGravadoS3 EmPartes(QFile &_AArquivo, const QString &_ALocal, const TzEnviadoS3 &_AE, QString &_AEsperada)
    {
        // Starts the upload, records it, sends the parts and concludes. The ETag expected for the
        // whole object goes out through _AEsperada. No more than one part of the file is held in
        // memory at a time.
        const TzDestinoS3 &d = FCliente.Destino();
        const QString id = ComTentativas([&] { return FCliente.IniciarMultipart(_AE.Chave, FTrava); });
        // Registrado antes da primeira parte: uma execução morta daqui em diante deixa o rastro.
        const TzPendenteS3 pendente{d.Endpoint, d.Bucket, _AE.Chave, id};
        FPendentes.append(pendente);
        try {
            // Inside the try on purpose: if the registry can't be written, the upload just opened
            // is aborted before any part goes out.
            GravarPendentesS3(FParametros.ArquivoPendentes, FPendentes);
            QStringList etags;
            QList<QByteArray> md5s;
            // S3 numbers parts from 1. A 20 MiB file with 8 MiB parts gives 8, 8 and 4 MiB, and
            // the loop ends when FJaEnviado reaches the size.
            for (int n = 1; FJaEnviado < _AE.Tamanho; ++n) {
                // Read outside the retry, so a repeated attempt resends the same bytes from memory
                // instead of advancing in the file.
                const QByteArray parte = Ler(_AArquivo, std::min(FParte, _AE.Tamanho - FJaEnviado), _ALocal);
                const QString md5 = Md5Hex(parte);
                // A ETag de uma parte é o MD5 dela: outra é uma parte que não chegou como saiu.
                ComTentativas([&] {
                    const QString etag = FCliente.EnviarParte(_AE.Chave, id, n, parte);
                    if (etag != md5) {
                        // Raised as EzFalhaS3 because ComTentativas catches no other type. The
                        // nonzero Status also keeps FalhaDoBucket from ending the whole step over
                        // one damaged part.
                        TzFalhaS3 f{d.Descricao(), CURLE_OK, 500, QStringLiteral("BadDigest"), {}};
                        throw EzFalhaS3(f);
                    }
                    return 0;
                });
                etags.append(md5);
                // ETagMultipartS3 receives the 16 raw bytes of each digest, not the 32 hexadecimal
                // digits, because S3 derives the multipart ETag from the binary digests.
                md5s.append(QByteArray::fromHex(md5.toLatin1()));
                // Advanced after the part was confirmed, so it counts just the bytes the server
                // acknowledged with the right ETag.
                FJaEnviado += parte.size();
            }
            _AEsperada = ETagMultipartS3(md5s);
            const TzGravadoS3 g = ComTentativas([&] { return FCliente.ConcluirMultipart(_AE.Chave, id, etags); });
            // Left until the conclusion succeeded: forgetting it earlier would lose track of an
            // upload still open if the conclusion failed.
            Esquecer(pendente);
            return g;
        } catch (...) {
            // Abortar swallows standard exceptions, so the original failure is the one that
            // reaches the caller.
            Abortar(pendente);
            throw;
        }
    }

    // O objeto como o servidor o guardou: o tamanho e a ETag do que saiu daqui, e a trava pedida.
    // Um servidor que não trava o envio em partes pelos cabeçalhos (o radosgw 16) recebe a trava
    // na versão gravada.
    void Conferir(const TzEnviadoS3 &_AE)
    {
        // Asks the server for the object again instead of relying on the answer to the upload.
        // Failures here are EzErro and leave the object in the bucket; the file is just not
        // reported as sent.
        TzCabecaS3 c = ComTentativas([&] { return FCliente.Cabeca(_AE.Chave); });
        if (FTrava.Ate.isValid() && c.Existe && !c.TravadoAte.isValid()) {
            ComTentativas([&] {
                FCliente.Travar(_AE.Chave, _AE.Versao, FTrava);
                return 0;
            });
            // Read again because the first header predates the lock; without this the date test
            // below would reject an object that was just locked.
            c = ComTentativas([&] { return FCliente.Cabeca(_AE.Chave); });
        }
        if (!c.Existe || c.Tamanho != _AE.Tamanho || c.ETag != _AE.ETag)
            throw EzErro(QStringLiteral("A conferência de %1 no servidor S3 (%2) falhou: %3 bytes e ETag %4, esperados "
                                        "%5 bytes e ETag %6.")
                             .arg(_AE.Chave, FCliente.Destino().Descricao())
                             .arg(c.Tamanho)
                             .arg(c.ETag)
                             .arg(_AE.Tamanho)
                             .arg(_AE.ETag));
        // A limit up to 60 seconds short is accepted, since servers may store the date with less
        // precision. If 12:00:00 was asked for, 11:59:00 passes and 11:58:59 fails.
        if (FTrava.Ate.isValid() && (!c.TravadoAte.isValid() || c.TravadoAte < FTrava.Ate.addSecs(-60)))
            throw EzErro(QStringLiteral("O servidor S3 (%1) guardou %2 sem a trava do Object Lock pedida.")
                             .arg(FCliente.Destino().Descricao(), _AE.Chave));
    }

    // Um abortado (ou que o servidor já não conhece) sai do registro; uma falha fica para a próxima.
    void Abortar(const TzPendenteS3 &_AP)
    {
        try {
            ComTentativas([&] {
                FCliente.AbortarMultipart(_AP.Chave, _AP.Id);
                return 0;
            });
        } catch (const EzFalhaS3 &e) {
            // A 404 falls through to Esquecer, since there is nothing left to abort. Other
            // failures return here and keep the entry for a later run.
            if (e.Falha().Status != 404)
                return;
        } catch (const std::exception &) {
            return;
        }
        Esquecer(_AP);
    }

    void Esquecer(const TzPendenteS3 &_AP)
    {
        // Takes the entry out of memory first and then saves the remaining list, so the two copies
        // agree when the write succeeds.
        FPendentes.removeAll(_AP);
        try {
            GravarPendentesS3(FParametros.ArquivoPendentes, FPendentes);
        } catch (const std::exception &) {
            // O registro que ficou só faz a próxima execução tentar abortar de novo.
        }
    }

    // References, not copies: the parameters and events passed to the constructor must outlive
    // this object.
    const TzParametrosS3 &FParametros;
    const TzEventosS3 &FEventos;
    TzClienteS3 FCliente;
    qint64 FParte;
    TzTravaS3 FTrava;
    QList<TzPendenteS3> FPendentes;
    // Bytes of the current file in confirmed parts; it stays 0 during a single PUT.
    qint64 FJaEnviado = 0;
};

} // namespace

TzClienteS3 ClienteS3(const TzParametrosS3 &_AParametros)
{
    return TzClienteS3(DestinoS3(_AParametros.Endpoint, _AParametros.BucketPrefixo, _AParametros.Regiao,
                                 _AParametros.EnderecoNoCaminho),
                       _AParametros.ChaveAcesso, _AParametros.Segredo);
}

TzFalhasExecucao FalhasEnvioS3(const TzParametrosS3 &_AParametros, const QString &_ADirDestino,
                               const QStringList &_ANomes, const TzEventosS3 &_AEventos)
{
    TzFalhasExecucao erros;
    // An empty name marks a failure that belongs to the step and not to one file.
    const auto falhar = [&erros](const QString &_ANome, const QString &_ACausa) {
        erros.Adicionar({TzEtapaFalha::S3, -1, _ANome, _ACausa});
    };
    try {
        // Built inside the try because assembling the client can throw on bad parameters, which
        // then becomes one entry with no file name.
        TzEnvioS3 envio(_AParametros, _AEventos);
        Avisar(_AEventos.Status, QStringLiteral("S3"));
        envio.LimparPendentes(erros);
        envio.ConferirObjectLock();
        Marcar(_AEventos.Enviando, true);
        for (const QString &nome : _ANomes) {
            Avisar(_AEventos.Status, QStringLiteral("S3: ") + _ADirDestino + nome);
            try {
                const TzEnviadoS3 e = envio.Enviar(_ADirDestino + nome, nome);
                // Called inside the inner try, so an exception from the callback is recorded as a
                // failure of this file and the next one still goes.
                if (_AEventos.Enviado)
                    _AEventos.Enviado(e);
            } catch (const EzFalhaS3 &e) {
                // Uma linha só para uma falha do bucket inteiro.
                if (FalhaDoBucket(e)) {
                    falhar({}, e.Mensagem());
                    break;
                }
                falhar(nome, e.Mensagem());
            } catch (const std::exception &e) {
                falhar(nome, MensagemDaExcecao(e));
            }
        }
        // Also reached after the break above, so the flag set before the loop is turned off when a
        // bucket failure cuts the list short.
        Marcar(_AEventos.Enviando, false);
    } catch (const std::exception &e) {
        falhar({}, MensagemDaExcecao(e));
    }
    return erros;
}

QStringList EnviarArquivosS3(const TzParametrosS3 &_AParametros, const QString &_ADirDestino,
                             const QStringList &_ANomes, const TzEventosS3 &_AEventos)
{
    return FalhasEnvioS3(_AParametros, _ADirDestino, _ANomes, _AEventos).Textos();
}
