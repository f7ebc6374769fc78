<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Errors</name>
    <message>
        <source>Invalid property value</source>
        <translation>Valeur de propriété non valide</translation>
    </message>
    <message>
        <source>Object already loaded</source>
        <translation>Objet déjà chargé</translation>
    </message>
    <message>
        <source>Control array element %1 doesn&apos;t exist</source>
        <translation>L’élément %1 du groupe de contrôles n’existe pas</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Dépassement de capacité</translation>
    </message>
    <message>
        <source>Subscript out of range</source>
        <translation>Indice hors limites</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Division par zéro</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>The folder &quot;%1&quot; no longer exists.</source>
        <translation>Le dossier « %1 » n’existe plus.</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permission refusée</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: %2.</source>
        <translation>Le dossier « %1 » ne peut pas être ouvert : %2.</translation>
    </message>
</context>
<context>
    <name>Forms</name>
    <message>
        <source>Drive</source>
        <translation>Lecteur</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
</context>
<context>
    <name>FrmAbout</name>
    <message>
        <source>Parquo flag</source>
        <translation>Drapeau de Parquo</translation>
    </message>
    <message>
        <source>Flag of the United States</source>
        <translation>Drapeau des États-Unis</translation>
    </message>
    <message>
        <source>Flag of the United Kingdom</source>
        <translation>Drapeau du Royaume-Uni</translation>
    </message>
    <message>
        <source>Flag of Australia</source>
        <translation>Drapeau de l’Australie</translation>
    </message>
    <message>
        <source>Flag of Japan</source>
        <translation>Drapeau du Japon</translation>
    </message>
    <message>
        <source>Flag of Canada</source>
        <translation>Drapeau du Canada</translation>
    </message>
    <message>
        <source>Flag of Italy</source>
        <translation>Drapeau de l’Italie</translation>
    </message>
    <message>
        <source>Flag of Germany</source>
        <translation>Drapeau de l’Allemagne</translation>
    </message>
    <message>
        <source>Parquo v1.00</source>
        <translation>Parquo v1.00</translation>
    </message>
    <message>
        <source>April 2003</source>
        <translation>Avril 2003</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About Parquo</source>
        <translation>À propos de Parquo</translation>
    </message>
    <message>
        <source>About Parquo...</source>
        <translation>À propos de Parquo...</translation>
    </message>
</context>
<context>
    <name>FrmMain</name>
    <message>
        <source>Tile %1 of %2: row %3, column %4 of the picture</source>
        <translation>Pièce %1 sur %2 : ligne %3, colonne %4 de l’image</translation>
    </message>
    <message>
        <source>Parquo</source>
        <translation>Parquo</translation>
    </message>
    <message>
        <source>Empty tile view</source>
        <translation>Case de pièce vide</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Choose Picture</source>
        <translation>Choisir une image</translation>
    </message>
    <message>
        <source>View Picture</source>
        <translation>Voir l’image</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Mélanger</translation>
    </message>
    <message>
        <source>Solve</source>
        <translation>Résoudre</translation>
    </message>
    <message>
        <source>Quick Solve</source>
        <translation>Résoudre d’un coup</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>The picture is too tall for the board: it is %1 pixels high, and at most %2 pixels fit.</source>
        <translation>L’image est trop haute pour le plateau : elle mesure %1 pixels de haut, et il n’y tient que %2 pixels au plus.</translation>
    </message>
    <message numerus="yes">
        <source>Solved in %n move(s)</source>
        <translation>
            <numerusform>Résolu en %n coup</numerusform>
            <numerusform>Résolu en %n coups</numerusform>
        </translation>
    </message>
    <message>
        <source>Outside the board</source>
        <translation>Hors du plateau</translation>
    </message>
    <message>
        <source>Row %1, column %2 of the board</source>
        <translation>Ligne %1, colonne %2 du plateau</translation>
    </message>
    <message>
        <source>Are you sure you want to exit?</source>
        <translation>Voulez-vous vraiment quitter le jeu ?</translation>
    </message>
    <message>
        <source>Quit?</source>
        <translation>Quitter ?</translation>
    </message>
    <message>
        <source>The picture is too small for a board of %1 x %2 tiles: it is %3 x %4 pixels, and every tile needs at least one pixel. Choose fewer columns or rows.</source>
        <translation>L’image est trop petite pour un plateau de %1 × %2 pièces : elle fait %3 × %4 pixels, et chaque pièce demande au moins un pixel. Choisissez moins de colonnes ou de lignes.</translation>
    </message>
    <message>
        <source>The tiles would be too large to slide: %1 x %2 pixels, and at most %3 pixels a side slide. Choose more columns or rows.</source>
        <translation>Les pièces seraient trop grandes pour glisser : %1 × %2 pixels, alors qu’une pièce glisse jusqu’à %3 pixels de côté au plus. Choisissez plus de colonnes ou de lignes.</translation>
    </message>
    <message>
        <source>gap outside the board</source>
        <translation>case vide hors du plateau</translation>
    </message>
    <message>
        <source>gap at row %1, column %2</source>
        <translation>case vide en ligne %1, colonne %2</translation>
    </message>
    <message>
        <source>Tile %1 moved up; %2</source>
        <translation>Pièce %1 déplacée vers le haut ; %2</translation>
    </message>
    <message>
        <source>Tile %1 moved right; %2</source>
        <translation>Pièce %1 déplacée vers la droite ; %2</translation>
    </message>
    <message>
        <source>Tile %1 moved down; %2</source>
        <translation>Pièce %1 déplacée vers le bas ; %2</translation>
    </message>
    <message>
        <source>Tile %1 moved left; %2</source>
        <translation>Pièce %1 déplacée vers la gauche ; %2</translation>
    </message>
    <message>
        <source>%1; can move right</source>
        <translation>%1 ; peut aller à droite</translation>
    </message>
    <message>
        <source>%1; can move down</source>
        <translation>%1 ; peut aller en bas</translation>
    </message>
    <message>
        <source>%1; can move left</source>
        <translation>%1 ; peut aller à gauche</translation>
    </message>
    <message>
        <source>%1; can move up</source>
        <translation>%1 ; peut aller en haut</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Chemin :</translation>
    </message>
    <message>
        <source>Choose a picture file:</source>
        <translation>Choisissez un fichier image :</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Width: </source>
        <translation>Largeur : </translation>
    </message>
    <message>
        <source>Height: </source>
        <translation>Hauteur : </translation>
    </message>
    <message>
        <source>No Picture selected</source>
        <translation>Aucune image choisie</translation>
    </message>
</context>
<context>
    <name>FrmView</name>
    <message>
        <source>Total Moves: </source>
        <translation>Coups joués : </translation>
    </message>
    <message>
        <source>Computer: </source>
        <translation>Ordinateur : </translation>
    </message>
    <message>
        <source>Player: </source>
        <translation>Joueur : </translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>Vignette</translation>
    </message>
    <message>
        <source>View Picture</source>
        <translation>Voir l’image</translation>
    </message>
    <message>
        <source>The whole picture</source>
        <translation>L’image entière</translation>
    </message>
    <message>
        <source>The picture is too large for the viewer at full size: it is %1 x %2 pixels, and at most %3 x %4 pixels fit. Tick Thumbnail to see it.</source>
        <translation>L’image est trop grande pour la visionneuse en taille réelle : elle fait %1 × %2 pixels, et il n’y tient que %3 × %4 pixels au plus. Cochez « Vignette » pour la voir.</translation>
    </message>
</context>
<context>
    <name>Picture</name>
    <message>
        <source>could not be read.</source>
        <translation>n’a pas pu être lu.</translation>
    </message>
    <message>
        <source>holds a picture that is too large to show (at most %1 pixels on a side and 64 megapixels in all).</source>
        <translation>contient une image trop grande pour être affichée (au plus %1 pixels de côté et 64 mégapixels en tout).</translation>
    </message>
    <message>
        <source>cannot be shown: the picture decoding program could not shut itself off from the system.</source>
        <translation>ne peut pas être affiché : le programme qui décode les images n’a pas pu s’isoler du système.</translation>
    </message>
    <message>
        <source>took too long to decode: it is damaged or far too complex.</source>
        <translation>a pris trop de temps à décoder : il est endommagé ou bien trop complexe.</translation>
    </message>
    <message>
        <source>cannot be shown: the picture decoding program &quot;%1&quot; %2.</source>
        <translation>ne peut pas être affiché : le programme « %1 », qui décode les images, %2.</translation>
    </message>
    <message>
        <source>is missing</source>
        <translation>est absent</translation>
    </message>
    <message>
        <source>could not be shut off from the system</source>
        <translation>n’a pas pu être isolé du système</translation>
    </message>
    <message>
        <source>cannot be run: it is not executable</source>
        <translation>ne peut pas être lancé : il n’est pas exécutable</translation>
    </message>
    <message>
        <source>is damaged: decoding it gave no picture.</source>
        <translation>est endommagé : son décodage n’a donné aucune image.</translation>
    </message>
    <message>
        <source>is damaged: decoding it failed.</source>
        <translation>est endommagé : son décodage a échoué.</translation>
    </message>
    <message>
        <source>is damaged: its %1 data cannot be read.</source>
        <translation>est endommagé : ses données %1 ne peuvent pas être lues.</translation>
    </message>
    <message>
        <source>ends early: part of its %1 data is missing.</source>
        <translation>se termine trop tôt : une partie de ses données %1 manque.</translation>
    </message>
    <message>
        <source>has more than %1 scans of JPEG data, far more than any camera or editor writes: it is damaged or hostile.</source>
        <translation>contient plus de %1 passes de données JPEG, bien plus qu’aucun appareil photo ou logiciel n’en écrit : il est endommagé ou malveillant.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; %2</source>
        <translation>Le fichier « %1 » %2</translation>
    </message>
    <message>
        <source>does not exist.</source>
        <translation>n’existe pas.</translation>
    </message>
    <message>
        <source>cannot be opened: permission denied.</source>
        <translation>ne peut pas être ouvert : permission refusée.</translation>
    </message>
    <message>
        <source>cannot be opened: %1.</source>
        <translation>ne peut pas être ouvert : %1.</translation>
    </message>
    <message>
        <source>is a folder, not a picture file.</source>
        <translation>est un dossier, pas un fichier image.</translation>
    </message>
    <message>
        <source>is a named pipe, not a picture file, so it is not read.</source>
        <translation>est un tube nommé, pas un fichier image : il n’est donc pas lu.</translation>
    </message>
    <message>
        <source>is a socket, not a picture file, so it is not read.</source>
        <translation>est une socket, pas un fichier image : elle n’est donc pas lue.</translation>
    </message>
    <message>
        <source>is a device, not a picture file, so it is not read.</source>
        <translation>est un périphérique, pas un fichier image : il n’est donc pas lu.</translation>
    </message>
    <message>
        <source>is not a regular file, so it is not read.</source>
        <translation>n’est pas un fichier ordinaire : il n’est donc pas lu.</translation>
    </message>
    <message>
        <source>changed while it was being opened.</source>
        <translation>a changé pendant son ouverture.</translation>
    </message>
    <message>
        <source>is empty.</source>
        <translation>est vide.</translation>
    </message>
    <message>
        <source>is too large: it holds %1 MB, and a picture file may hold at most %2 MB.</source>
        <translation>est trop gros : il fait %1 Mo, et un fichier image ne peut pas dépasser %2 Mo.</translation>
    </message>
    <message>
        <source>holds a picture of %1 x %2 pixels, which is too large (at most %3 pixels on a side and 64 megapixels in all).</source>
        <translation>contient une image de %1 × %2 pixels, qui est trop grande (au plus %3 pixels de côté et 64 mégapixels en tout).</translation>
    </message>
    <message>
        <source>cannot be shown now: Parquo has too many files open to start the picture decoding program.</source>
        <translation>ne peut pas être affiché pour l’instant : Parquo a trop de fichiers ouverts pour lancer le programme qui décode les images.</translation>
    </message>
    <message>
        <source>could not be decoded: the picture decoding program was ended from outside Parquo.</source>
        <translation>n’a pas pu être décodé : le programme qui décode les images a été arrêté depuis l’extérieur de Parquo.</translation>
    </message>
    <message>
        <source>draws with records Parquo cannot show.</source>
        <translation>dessine avec des enregistrements que Parquo ne sait pas afficher.</translation>
    </message>
    <message>
        <source>is too large to decode: it needs more memory than a picture may use.</source>
        <translation>est trop gros pour être décodé : il demande plus de mémoire qu’une image ne peut en utiliser.</translation>
    </message>
    <message>
        <source>is damaged: it holds a picture of %1 x %2 pixels, which has nothing to show.</source>
        <translation>est endommagé : il contient une image de %1 × %2 pixels, qui n’a rien à montrer.</translation>
    </message>
    <message>
        <source>holds a picture of %1 x %2 pixels stored in a way that needs more memory to decode than Parquo gives a picture.</source>
        <translation>contient une image de %1 x %2 pixels enregistrée d’une façon dont le décodage demande plus de mémoire que Parquo n’en accorde à une image.</translation>
    </message>
    <message>
        <source>is a %1-bit JPEG, which Parquo cannot show.</source>
        <translation>est un JPEG en %1 bits, que Parquo ne peut pas afficher.</translation>
    </message>
    <message>
        <source>is a lossless JPEG, which Parquo cannot show.</source>
        <translation>est un JPEG sans perte, que Parquo ne peut pas afficher.</translation>
    </message>
    <message>
        <source>is a hierarchical JPEG, which Parquo cannot show.</source>
        <translation>est un JPEG hiérarchique, que Parquo ne peut pas afficher.</translation>
    </message>
    <message>
        <source>stores its %1 pixels in a way Parquo cannot show.</source>
        <translation>range ses pixels %1 d’une façon que Parquo ne sait pas afficher.</translation>
    </message>
    <message>
        <source>is not a picture that Parquo can show (JPEG, PNG, WebP, HEIF, AVIF, TIFF, BMP, GIF, DIB, EMF, WMF, ICO or CUR).</source>
        <translation>n’est pas une image que Parquo sait afficher (JPEG, PNG, WebP, HEIF, AVIF, TIFF, BMP, GIF, DIB, EMF, WMF, ICO ou CUR).</translation>
    </message>
</context>
</TS>
