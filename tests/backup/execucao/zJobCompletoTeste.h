/*
 * Builds a filled TzJobBackup for tests that save a job, read it back and compare the two. It is
 * returned by value, so a test can change a field, such as Protocolo, and save again.
 */
#pragma once
#include "backup/execucao/zJobBackup.h"

// Um job com cada campo fora do padrão de um job novo: uma ida e volta que esquecer um campo
// o perde.
inline TzJobBackup JobCompleto()
{
    TzJobBackup j;
    // The empty line in the middle and the break at the end must both survive being stored in an
    // INI file.
    j.LinhasComando = QStringLiteral("a\n\nb\n");
    j.Origens = QStringLiteral("/x/");
    j.Exclusoes = QStringLiteral("*.tmp");
    j.Destinos = QStringLiteral("/d1/\n/d2/");
    j.Mascara = QStringLiteral("YYYY");
    j.ApagarPrimeiroDestino = true;
    j.SenhaZip = QStringLiteral("zíp");
    j.Hibernar = true;
    j.Usar7Zip = false;
    j.PaginaEnvio = 0;
    j.CopiarServidor = true;
    // The characters =, ; and # have a meaning of their own in INI files, so the password must
    // come back whole despite them.
    j.SenhaServidor = QStringLiteral("s=e;c#r");
    j.UsuarioServidor = QStringLiteral("u");
    j.HostServidor = QStringLiteral("h:2121");
    j.PastaServidor = QStringLiteral("/p");
    j.ModoPassivo = true;
    j.EnviarEmail = true;
    j.SenhaEmail = QStringLiteral("m");
    j.UsuarioEmail = QStringLiteral("ue");
    j.HostEmail = QStringLiteral("he");
    j.Emails = QStringLiteral("a@b");
    j.DividirAnexo = QStringLiteral("100");
    j.AvisarFalha = true;
    j.Restore = true;
    j.ManterDias = QStringLiteral("9");
    j.Verificar = false;
    j.Protocolo = TzProtocoloEnvio::S3;
    j.UrlMonitoramento = QStringLiteral("http://127.0.0.1/x");
    j.Regiao = QStringLiteral("r");
    j.S3Caminho = false;
    j.ImutavelDias = QStringLiteral("3");
    // The second base is left entirely at its defaults: it must still come back as a base, so the
    // list keeps two entries.
    j.Bases = {TzBaseJob{QStringLiteral("s"), QStringLiteral("1"), QStringLiteral("/b.fdb"), QStringLiteral("u"),
                         QStringLiteral("pã")},
               TzBaseJob{}};
    return j;
}
