<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Errors</name>
    <message>
        <source>Invalid property value</source>
        <translation>Ungültiger Eigenschaftswert</translation>
    </message>
    <message>
        <source>Object already loaded</source>
        <translation>Objekt bereits geladen</translation>
    </message>
    <message>
        <source>Control array element %1 doesn&apos;t exist</source>
        <translation>Element %1 des Steuerelement-Arrays existiert nicht</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Überlauf</translation>
    </message>
    <message>
        <source>Subscript out of range</source>
        <translation>Index außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Division durch null</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Speicher</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>The folder &quot;%1&quot; no longer exists.</source>
        <translation>Der Ordner „%1“ existiert nicht mehr.</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: %2.</source>
        <translation>Der Ordner „%1“ kann nicht geöffnet werden: %2.</translation>
    </message>
</context>
<context>
    <name>Forms</name>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
</context>
<context>
    <name>FrmAbout</name>
    <message>
        <source>Parquo flag</source>
        <translation>Parquo-Flagge</translation>
    </message>
    <message>
        <source>Flag of the United States</source>
        <translation>Flagge der Vereinigten Staaten</translation>
    </message>
    <message>
        <source>Flag of the United Kingdom</source>
        <translation>Flagge des Vereinigten Königreichs</translation>
    </message>
    <message>
        <source>Flag of Australia</source>
        <translation>Flagge Australiens</translation>
    </message>
    <message>
        <source>Flag of Japan</source>
        <translation>Flagge Japans</translation>
    </message>
    <message>
        <source>Flag of Canada</source>
        <translation>Flagge Kanadas</translation>
    </message>
    <message>
        <source>Flag of Italy</source>
        <translation>Flagge Italiens</translation>
    </message>
    <message>
        <source>Flag of Germany</source>
        <translation>Flagge Deutschlands</translation>
    </message>
    <message>
        <source>Parquo v1.00</source>
        <translation>Parquo v1.00</translation>
    </message>
    <message>
        <source>April 2003</source>
        <translation>April 2003</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About Parquo</source>
        <translation>Über Parquo</translation>
    </message>
    <message>
        <source>About Parquo...</source>
        <translation>Über Parquo...</translation>
    </message>
</context>
<context>
    <name>FrmMain</name>
    <message>
        <source>Tile %1 of %2: row %3, column %4 of the picture</source>
        <translation>Plättchen %1 von %2: Zeile %3, Spalte %4 des Bildes</translation>
    </message>
    <message>
        <source>Parquo</source>
        <translation>Parquo</translation>
    </message>
    <message>
        <source>Empty tile view</source>
        <translation>Leeres Plättchenfeld</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Choose Picture</source>
        <translation>Bild auswählen</translation>
    </message>
    <message>
        <source>View Picture</source>
        <translation>Bild ansehen</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Mischen</translation>
    </message>
    <message>
        <source>Solve</source>
        <translation>Lösen</translation>
    </message>
    <message>
        <source>Quick Solve</source>
        <translation>Sofort lösen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über Parquo</translation>
    </message>
    <message>
        <source>The picture is too tall for the board: it is %1 pixels high, and at most %2 pixels fit.</source>
        <translation>Das Bild ist zu hoch für das Spielfeld: Es ist %1 Pixel hoch, und höchstens %2 Pixel passen hinein.</translation>
    </message>
    <message numerus="yes">
        <source>Solved in %n move(s)</source>
        <translation>
            <numerusform>In %n Zug gelöst</numerusform>
            <numerusform>In %n Zügen gelöst</numerusform>
        </translation>
    </message>
    <message>
        <source>Outside the board</source>
        <translation>Außerhalb des Spielfelds</translation>
    </message>
    <message>
        <source>Row %1, column %2 of the board</source>
        <translation>Zeile %1, Spalte %2 des Spielfelds</translation>
    </message>
    <message>
        <source>Are you sure you want to exit?</source>
        <translation>Möchten Sie das Spiel wirklich beenden?</translation>
    </message>
    <message>
        <source>Quit?</source>
        <translation>Beenden?</translation>
    </message>
    <message>
        <source>The picture is too small for a board of %1 x %2 tiles: it is %3 x %4 pixels, and every tile needs at least one pixel. Choose fewer columns or rows.</source>
        <translation>Das Bild ist zu klein für ein Spielfeld mit %1 × %2 Plättchen: Es hat %3 × %4 Pixel, und jedes Plättchen braucht mindestens ein Pixel. Wählen Sie weniger Spalten oder Zeilen.</translation>
    </message>
    <message>
        <source>The tiles would be too large to slide: %1 x %2 pixels, and at most %3 pixels a side slide. Choose more columns or rows.</source>
        <translation>Die Plättchen wären zu groß zum Schieben: %1 × %2 Pixel, und höchstens %3 Pixel je Seite lassen sich schieben. Wählen Sie mehr Spalten oder Zeilen.</translation>
    </message>
    <message>
        <source>gap outside the board</source>
        <translation>Lücke außerhalb des Spielfelds</translation>
    </message>
    <message>
        <source>gap at row %1, column %2</source>
        <translation>Lücke in Zeile %1, Spalte %2</translation>
    </message>
    <message>
        <source>Tile %1 moved up; %2</source>
        <translation>Plättchen %1 nach oben geschoben; %2</translation>
    </message>
    <message>
        <source>Tile %1 moved right; %2</source>
        <translation>Plättchen %1 nach rechts geschoben; %2</translation>
    </message>
    <message>
        <source>Tile %1 moved down; %2</source>
        <translation>Plättchen %1 nach unten geschoben; %2</translation>
    </message>
    <message>
        <source>Tile %1 moved left; %2</source>
        <translation>Plättchen %1 nach links geschoben; %2</translation>
    </message>
    <message>
        <source>%1; can move right</source>
        <translation>%1; kann nach rechts</translation>
    </message>
    <message>
        <source>%1; can move down</source>
        <translation>%1; kann nach unten</translation>
    </message>
    <message>
        <source>%1; can move left</source>
        <translation>%1; kann nach links</translation>
    </message>
    <message>
        <source>%1; can move up</source>
        <translation>%1; kann nach oben</translation>
    </message>
</context>
<context>
    <name>FrmPath</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Pfad:</translation>
    </message>
    <message>
        <source>Choose a picture file:</source>
        <translation>Bilddatei auswählen:</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Width: </source>
        <translation>Breite: </translation>
    </message>
    <message>
        <source>Height: </source>
        <translation>Höhe: </translation>
    </message>
    <message>
        <source>No Picture selected</source>
        <translation>Kein Bild ausgewählt</translation>
    </message>
</context>
<context>
    <name>FrmView</name>
    <message>
        <source>Total Moves: </source>
        <translation>Züge gesamt: </translation>
    </message>
    <message>
        <source>Computer: </source>
        <translation>Computer: </translation>
    </message>
    <message>
        <source>Player: </source>
        <translation>Spieler: </translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Miniatur</translation>
    </message>
    <message>
        <source>View Picture</source>
        <translation>Bild ansehen</translation>
    </message>
    <message>
        <source>The whole picture</source>
        <translation>Das ganze Bild</translation>
    </message>
    <message>
        <source>The picture is too large for the viewer at full size: it is %1 x %2 pixels, and at most %3 x %4 pixels fit. Tick Thumbnail to see it.</source>
        <translation>Das Bild ist zu groß für die Bildansicht in voller Größe: Es hat %1 × %2 Pixel, und höchstens %3 × %4 Pixel passen hinein. Kreuzen Sie „Miniatur“ an, um es zu sehen.</translation>
    </message>
</context>
<context>
    <name>Picture</name>
    <message>
        <source>could not be read.</source>
        <translation>konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>holds a picture that is too large to show (at most %1 pixels on a side and 64 megapixels in all).</source>
        <translation>enthält ein Bild, das zu groß zum Anzeigen ist (höchstens %1 Pixel je Seite und insgesamt 64 Megapixel).</translation>
    </message>
    <message>
        <source>cannot be shown: the picture decoding program could not shut itself off from the system.</source>
        <translation>kann nicht angezeigt werden: Das Programm, das Bilder dekodiert, konnte sich nicht vom System abschotten.</translation>
    </message>
    <message>
        <source>took too long to decode: it is damaged or far too complex.</source>
        <translation>hat zum Dekodieren zu lange gebraucht: Sie ist beschädigt oder viel zu komplex.</translation>
    </message>
    <message>
        <source>cannot be shown: the picture decoding program &quot;%1&quot; %2.</source>
        <translation>kann nicht angezeigt werden: Das Programm „%1“, das Bilder dekodiert, %2.</translation>
    </message>
    <message>
        <source>is missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>could not be shut off from the system</source>
        <translation>konnte nicht vom System abgeschottet werden</translation>
    </message>
    <message>
        <source>cannot be run: it is not executable</source>
        <translation>kann nicht gestartet werden: Es ist nicht ausführbar</translation>
    </message>
    <message>
        <source>is damaged: decoding it gave no picture.</source>
        <translation>ist beschädigt: Das Dekodieren ergab kein Bild.</translation>
    </message>
    <message>
        <source>is damaged: decoding it failed.</source>
        <translation>ist beschädigt: Das Dekodieren ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>is damaged: its %1 data cannot be read.</source>
        <translation>ist beschädigt: Ihre %1-Daten können nicht gelesen werden.</translation>
    </message>
    <message>
        <source>ends early: part of its %1 data is missing.</source>
        <translation>endet zu früh: Ein Teil ihrer %1-Daten fehlt.</translation>
    </message>
    <message>
        <source>has more than %1 scans of JPEG data, far more than any camera or editor writes: it is damaged or hostile.</source>
        <translation>enthält mehr als %1 JPEG-Scans, weit mehr, als eine Kamera oder ein Bildprogramm je schreibt: Sie ist beschädigt oder bösartig.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; %2</source>
        <translation>Die Datei „%1“ %2</translation>
    </message>
    <message>
        <source>does not exist.</source>
        <translation>existiert nicht.</translation>
    </message>
    <message>
        <source>cannot be opened: permission denied.</source>
        <translation>kann nicht geöffnet werden: Zugriff verweigert.</translation>
    </message>
    <message>
        <source>cannot be opened: %1.</source>
        <translation>kann nicht geöffnet werden: %1.</translation>
    </message>
    <message>
        <source>is a folder, not a picture file.</source>
        <translation>ist ein Ordner, keine Bilddatei.</translation>
    </message>
    <message>
        <source>is a named pipe, not a picture file, so it is not read.</source>
        <translation>ist eine benannte Pipe, keine Bilddatei, und wird daher nicht gelesen.</translation>
    </message>
    <message>
        <source>is a socket, not a picture file, so it is not read.</source>
        <translation>ist ein Socket, keine Bilddatei, und wird daher nicht gelesen.</translation>
    </message>
    <message>
        <source>is a device, not a picture file, so it is not read.</source>
        <translation>ist ein Gerät, keine Bilddatei, und wird daher nicht gelesen.</translation>
    </message>
    <message>
        <source>is not a regular file, so it is not read.</source>
        <translation>ist keine gewöhnliche Datei und wird daher nicht gelesen.</translation>
    </message>
    <message>
        <source>changed while it was being opened.</source>
        <translation>hat sich verändert, während sie geöffnet wurde.</translation>
    </message>
    <message>
        <source>is empty.</source>
        <translation>ist leer.</translation>
    </message>
    <message>
        <source>is too large: it holds %1 MB, and a picture file may hold at most %2 MB.</source>
        <translation>ist zu groß: Sie umfasst %1 MB, und eine Bilddatei darf höchstens %2 MB umfassen.</translation>
    </message>
    <message>
        <source>holds a picture of %1 x %2 pixels, which is too large (at most %3 pixels on a side and 64 megapixels in all).</source>
        <translation>enthält ein Bild von %1 × %2 Pixeln, das zu groß ist (höchstens %3 Pixel je Seite und insgesamt 64 Megapixel).</translation>
    </message>
    <message>
        <source>cannot be shown now: Parquo has too many files open to start the picture decoding program.</source>
        <translation>kann jetzt nicht angezeigt werden: Parquo hat zu viele Dateien geöffnet, um das Programm zu starten, das Bilder dekodiert.</translation>
    </message>
    <message>
        <source>could not be decoded: the picture decoding program was ended from outside Parquo.</source>
        <translation>konnte nicht dekodiert werden: Das Programm, das Bilder dekodiert, wurde von außerhalb von Parquo beendet.</translation>
    </message>
    <message>
        <source>draws with records Parquo cannot show.</source>
        <translation>zeichnet mit Befehlen, die Parquo nicht darstellen kann.</translation>
    </message>
    <message>
        <source>is too large to decode: it needs more memory than a picture may use.</source>
        <translation>ist zu groß zum Dekodieren: Sie braucht mehr Speicher, als ein Bild belegen darf.</translation>
    </message>
    <message>
        <source>is damaged: it holds a picture of %1 x %2 pixels, which has nothing to show.</source>
        <translation>ist beschädigt: Sie enthält ein Bild von %1 × %2 Pixeln, an dem nichts zu sehen ist.</translation>
    </message>
    <message>
        <source>holds a picture of %1 x %2 pixels stored in a way that needs more memory to decode than Parquo gives a picture.</source>
        <translation>enthält ein Bild von %1 x %2 Pixeln, das so gespeichert ist, dass sein Dekodieren mehr Speicher braucht, als Parquo einem Bild gibt.</translation>
    </message>
    <message>
        <source>is a %1-bit JPEG, which Parquo cannot show.</source>
        <translation>ist ein %1-Bit-JPEG, das Parquo nicht anzeigen kann.</translation>
    </message>
    <message>
        <source>is a lossless JPEG, which Parquo cannot show.</source>
        <translation>ist ein verlustfreies JPEG, das Parquo nicht anzeigen kann.</translation>
    </message>
    <message>
        <source>is a hierarchical JPEG, which Parquo cannot show.</source>
        <translation>ist ein hierarchisches JPEG, das Parquo nicht anzeigen kann.</translation>
    </message>
    <message>
        <source>stores its %1 pixels in a way Parquo cannot show.</source>
        <translation>speichert seine %1-Bildpunkte auf eine Weise, die Parquo nicht anzeigen kann.</translation>
    </message>
    <message>
        <source>is not a picture that Parquo can show (JPEG, PNG, WebP, HEIF, AVIF, TIFF, BMP, GIF, DIB, EMF, WMF, ICO or CUR).</source>
        <translation>ist kein Bild, das Parquo anzeigen kann (JPEG, PNG, WebP, HEIF, AVIF, TIFF, BMP, GIF, DIB, EMF, WMF, ICO oder CUR).</translation>
    </message>
</context>
</TS>
